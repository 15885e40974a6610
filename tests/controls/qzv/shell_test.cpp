// The control as a host sees it: identity, properties, the property bag, About, Cleanup.
#include <QSignalSpy>

#include "host.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace qzvtest {
namespace {

// Most tests here drive the control through a Host, whose call() takes a member id plus an
// optional list of arguments, so reading and writing a property differ only in whether a value is
// passed. Dialogs are not clicked: shown() reads them back from the list held by the one
// DialogService instance, which the tests expect to be empty when they begin. Creation of screen
// controls is observed by name through find(), before and after Cleanup. The last test needs no
// host and pins the text form of TagRecord, where a shifted field would change the meaning of
// every later one.
class ShellTest : public lwbtest::LwbTest {
 protected:
  const QList<lwb::ShownDialog>& shown() { return lwb::DialogService::instance().shown(); }
};

// One domain with one attribute. Once started it yields a caption, lblControl0, and a text box,
// txtControlSingle1; the Cleanup test looks both up by these names.
const QString kOneText = Document({Domain(
    "K", {"<Attribute><Key>A</Key><Name>Colour</Name><Type>T</Type>"
          "<DisplayStrategy>TE</DisplayStrategy></Attribute>"})});

TEST_F(ShellTest, NewInstanceStartsEmptyAndPropertiesComeBackWithAChangeSignal) {
  Host host;
  for (int member : {ParseXML, MissingTextMessage, RequiredAttributeMissingMessage,
                     DateOutOfRangeMessage})
    EXPECT_EQ(host.call(member).toString(), QString()) << member;
  EXPECT_FALSE(host.aborted());

  // The spy has to exist before the first write, since it records only signals emitted after it is
  // attached.
  QSignalSpy changed(host.screen(), SIGNAL(propertyChanged(QString)));
  const struct {
    int member;
    const char* name;
  } properties[] = {{ParseXML, "ParseXML"},
                    {MissingTextMessage, "MissingTextMessage"},
                    {RequiredAttributeMissingMessage, "RequiredAttributeMissingMessage"},
                    {DateOutOfRangeMessage, "DateOutOfRangeMessage"}};
  for (const auto& p : properties) {
    host.call(p.member, {QStringLiteral("text of %1").arg(p.name)});
    EXPECT_EQ(host.call(p.member).toString(), QStringLiteral("text of %1").arg(p.name));
    // This must stop the test on failure, because takeFirst() on an empty list is undefined.
    // Taking the signal out also leaves the list empty for the next property, so each name is
    // matched with its own write.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.takeFirst().first().toString(), p.name);
  }
  // SaveAborted only reads; an unknown member does nothing.
  EXPECT_FALSE(host.call(SaveAborted, {true}).isValid());
  EXPECT_FALSE(host.aborted());
  EXPECT_FALSE(host.call(99).isValid());
}

TEST_F(ShellTest, PropertyBagRoundTripUsesTheStoredKeys) {
  Host first;
  first.call(ParseXML, {kOneText});
  first.call(MissingTextMessage, {"Please fill in the free text."});
  first.call(RequiredAttributeMissingMessage, {"Something is missing."});
  first.call(DateOutOfRangeMessage, {"That date cannot be."});
  const QVariantMap bag = first.control()->writeProperties();
  // The stored key is MissingMessageText although the member is MissingTextMessage; the other
  // three keys equal their member names. Changing a key would make texts in existing bags
  // unreadable.
  EXPECT_EQ(bag.value("MissingMessageText").toString(), "Please fill in the free text.");
  EXPECT_EQ(bag.value("DateOutOfRangeMessage").toString(), "That date cannot be.");
  EXPECT_EQ(bag.value("RequiredAttributeMissingMessage").toString(), "Something is missing.");
  EXPECT_EQ(bag.value("ParseXML").toString(), kOneText);
  EXPECT_EQ(bag.size(), 4);

  Host second;
  QSignalSpy changed(second.screen(), SIGNAL(propertyChanged(QString)));
  second.control()->readProperties(bag);
  EXPECT_TRUE(changed.isEmpty());   // reading the bag is no change
  EXPECT_EQ(second.call(MissingTextMessage).toString(), "Please fill in the free text.");
  EXPECT_EQ(second.call(DateOutOfRangeMessage).toString(), "That date cannot be.");
  EXPECT_EQ(second.call(RequiredAttributeMissingMessage).toString(), "Something is missing.");
  EXPECT_EQ(second.parseXml(), kOneText);

  // A bag without a key gives "".
  Host third;
  // Setting a text first gives the empty result below its meaning: reading a bag overwrites a
  // property whose key is absent instead of leaving the old value.
  third.call(MissingTextMessage, {"old"});
  third.control()->readProperties({});
  EXPECT_EQ(third.call(MissingTextMessage).toString(), QString());
}

TEST_F(ShellTest, AboutShowsNameVersionAndBuildDate) {
  Host host;
  host.call(About);
  ASSERT_EQ(shown().size(), 1);
  const QStringList lines = shown().first().text.split('\n');
  // Both lines are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains("AttributeScreen")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("61.0"));
  EXPECT_TRUE(lines[1].contains(QRegularExpression("\\d{4}-\\d{2}-\\d{2}"))) << lines[1].toStdString();
}

TEST_F(ShellTest, CleanupTearsTheScreenDownAndAfterItStartShowsOnlyTheFirstLine) {
  {
    Host never;
    never.call(Cleanup);   // never started: nothing to tear down, nothing reported
    EXPECT_TRUE(shown().isEmpty());
  }
  Host host;
  host.start(kOneText);
  // These two checks make the later ones meaningful: without them, a screen that never built its
  // controls would also pass as torn down.
  ASSERT_TRUE(host.find("lblControl0"));
  ASSERT_TRUE(host.find("txtControlSingle1"));
  host.call(Cleanup);
  EXPECT_FALSE(host.find("lblControl0"));
  EXPECT_FALSE(host.find("txtControlSingle1"));
  host.call(Cleanup);   // the second call finds nothing to do
  host.screen()->resize(300, 300);   // a relayout with no caption labels moves nothing
  EXPECT_EQ(host.parseXml(), kOneText);   // the host's texts stay

  host.call(Start);
  ASSERT_EQ(shown().size(), 1);
  // Comparing the whole text, not a part of it, is what proves that no further lines follow. Start
  // fails here even though the control still holds its XML text.
  EXPECT_EQ(shown().first().text, "There was a problem reading loading the XML into the document.");
  EXPECT_FALSE(host.find("lblControl0"));
  // Nothing to save into: a failure, reported as such.
  EXPECT_FALSE(host.save().isEmpty());
  EXPECT_TRUE(host.aborted());
}

TEST_F(ShellTest, TagRecordTextKeepsFieldsInPlace) {
  qzv::TagRecord record;
  // Each field ends with a bar. Counting from 0, field 3 is AttributeIndex, field 6 is LinkedIndex
  // with -1 as its default, and field 8 packs OwnerKind and OwnerIndex as two numbers joined by a
  // dash.
  EXPECT_EQ(record.toString(), "0|0|0|0|0|0|-1|0|0-0|0|0|0|0|0|");
  record.AttributeIndex = 12;
  EXPECT_EQ(record.toString(), "0|0|0|12|0|0|-1|0|0-0|0|0|0|0|0|");
  record.OwnerIndex = 4;
  EXPECT_EQ(record.toString(), "0|0|0|12|0|0|-1|0|0-4|0|0|0|0|0|");
  record.OwnerKind = 9;
  record.OwnerIndex = 3;
  EXPECT_EQ(record.toString(), "0|0|0|12|0|0|-1|0|9-3|0|0|0|0|0|");

  // Fields 9, 10 and 13 carry the distinct values 6, 7 and 15, so a parser that is off by one
  // position fails on NextKind, NextIndex or GapBelow.
  const qzv::TagRecord read = qzv::TagRecord::parse("1|2|3|4|1|2|-1|1|9-3|6|7|8|1|15|");
  EXPECT_EQ(read.Sequence, 1);
  EXPECT_EQ(read.LinkedIndex, -1);
  EXPECT_EQ(read.IsFreeTextBox, 1);
  EXPECT_EQ(read.OwnerKind, 9);
  EXPECT_EQ(read.OwnerIndex, 3);
  EXPECT_EQ(read.NextKind, 6);
  EXPECT_EQ(read.NextIndex, 7);
  EXPECT_EQ(read.GapBelow, 15);
  EXPECT_FALSE(read.ChoiceId.has_value());   // only option buttons have field 14

  EXPECT_EQ(qzv::TagRecord::optionButton().toString(), "0|0|0|0|0|0|-1|0|0-0|0|0|0|0|0|0|");
  EXPECT_EQ(*qzv::TagRecord::parse("0|0|0|0|0|0|-1|0|0-0|0|0|0|0|0|0|").ChoiceId, 0);
  // ChoiceId has three outcomes: no field 14 leaves it without a value, a field holding 0 gives 0,
  // and a field that is present but empty gives -1.
  EXPECT_EQ(*qzv::TagRecord::parse("0|0|0|0|0|0|-1|0|0-0|0|0|0|0|0||").ChoiceId, -1);
  EXPECT_EQ(qzv::TagRecord::parse(read.toString()).toString(), read.toString());
}

}  // namespace
}  // namespace qzvtest
