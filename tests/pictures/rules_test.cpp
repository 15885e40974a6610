// The figures the picture windows show: a picture file's size in the Studio and the
// share of an upload done in the FTP window, both rounded with halves to the even number
// (the share is 100 for the whole file only).
#include <gtest/gtest.h>

#include "pictures/ftprun.h"
#include "pictures/pictureops.h"

namespace {

TEST(PictureFiguresTest, SizeLabelsAndTransferShares) {
  struct Label {
    qint64 bytes;
    const char* shown;
  };
  for (const Label& c : {Label{0, "0k"}, Label{511, "0k"}, Label{512, "0k"}, Label{1536, "2k"}, Label{2560, "2k"},
                         Label{4608, "4k"}, Label{38400, "38k"}, Label{12 * 1024 * 1024 + 512, "12288k"}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(lwb::SizeLabel(c.bytes), QString::fromLatin1(c.shown));
  }

  struct Share {
    qint64 sent;
    qint64 total;
    int percent;
  };
  for (const Share& c : {Share{0, 0, 0}, Share{0, 200, 0}, Share{1, 200, 0}, Share{3, 200, 2}, Share{199, 200, 99},
                         Share{200, 200, 100}, Share{250, 200, 100}, Share{-5, 200, 0},
                         Share{qint64(5) << 40, qint64(10) << 40, 50}}) {
    SCOPED_TRACE(testing::Message() << c.sent << " of " << c.total);
    EXPECT_EQ(lwb::TransferShare(c.sent, c.total), c.percent);
  }
}

}  // namespace
