#pragma once
// The item-specifics page without its browser: the control's properties and modes, the
// page file rendered from the definitions and a style sheet, and the reading of the
// page's first form back into a SelectedAttributes text.
//
// Modes.  SelectedNode set to "catalogs:<value>" (any case) shows a list of catalogue
// products: saving then only notes the chosen product's id.  "catalogdet:<xml>" shows one
// product's selling page: saving also copies the product's own values.  Any other text
// is an item-specifics page with those values.
//
// The SelectedAttributes text that saving writes:
//   <SelectedAttributes><AttributeSet id="CSID">
//     <Attribute id="A"><Value id="5"/></Attribute>                      a choice
//     <Attribute id="A"><Value><Name>text</Name></Value></Attribute>     typed text
//     <Attribute id="A"><Value id="-6"><Name>text</Name></Value></Attribute>
//                                            text typed for a list's "other" option
//     <Attribute id="A"><Value><Year>2004</Year><Month>00</Month><Day>00</Day></Value>…
//                                            a typed date part (chosen ones: one element)
//   </AttributeSet></SelectedAttributes>
// with no line breaks, every text from the page escaped.  Once the page noted how its
// form first showed the values it was drawn with (noteShownForm), an attribute of those
// values whose inputs the seller left as shown keeps its elements as they were, unchecked
// (a value the page cannot show, or shows in a form of its own, stays), and so does one
// of a shown attribute set that the page has no input for.
#include <QString>
#include <optional>
#include <vector>

#include "platform/xml.h"

class QWidget;

namespace htmlqzv {

enum class PageMode { Attributes, CatalogueList, CatalogueDetail };

// One element of the page's first form, as the page reports it.
struct FormOption {
  QString tag;     // "OPTION" for a list's options
  QString text;    // the text shown
  QString value;
  bool selected = false;
};
struct FormElement {
  QString name;
  QString tag;     // "INPUT", "SELECT", …
  QString type;    // of an input: "text", "radio", "checkbox", …
  QString value;
  bool checked = false;
  QString prodid;  // the element's attribute "prodid", on a catalogue list
  std::vector<FormOption> options;   // a list's child elements
};
using FormSnapshot = std::vector<FormElement>;

// The name of the page file in the program folder.
inline constexpr char kPageFileName[] = "atts.html";

class AttsPage {
 public:
  // Properties as the host sets and reads them.
  QString AttributesXML;
  QString AttributesXSL;
  QString ProdID;
  int ProOrBasic = 0;   // 1: the program folder is the one of "Lotwise Pro"

  void setSelectedNode(const QString& text);
  // The values without the mode's prefix; after saving, the text saving wrote.
  QString selectedNode() const { return selectedNode_; }
  PageMode mode() const { return mode_; }
  bool validationError() const { return validationError_; }

  // Renders the page into the page file of the program folder and gives the file's path
  // and the encoding it is written in.  Blank definitions or a blank style sheet give
  // an empty page.  Definitions, a style sheet or earlier values that cannot be used, a
  // failing transform or a file that cannot be written: nothing is written, and the
  // reason is in *error.  A style sheet that asks for more work than a page may take
  // gives a page that says so in place of the page, and notice says why.
  struct Rendered {
    QString path;
    QString encoding;
    QString notice{}; // empty for the page itself
  };
  // redraw: the page drawn again from the entries read for it (saveData without realSave),
  // after a post; the values and the form it first showed stay those an attribute left
  // as shown keeps.
  std::optional<Rendered> render(QString* error, bool redraw = false);

  // Reads the first form: on a catalogue list the chosen product's id into ProdID, else
  // the entries into the selected-node text, checked against the rules when validate is
  // set (messages shown with parent as their owner).  realSave false reads for a redraw:
  // every chosen option is written as a choice.
  void saveData(const FormSnapshot& form, bool realSave, bool validate, QWidget* parent);
  // The form as the page rendered last first showed it, before the seller changed anything;
  // a redraw keeps the form noted before it.
  void noteShownForm(const FormSnapshot& form) {
    if (!shownForm_) shownForm_ = form;
  }

 private:
  // The folder the page file goes to: SystemData/AppPath of the edition's settings, else
  // the program's own folder.
  QString pageFolder() const;
  void readCatalogueList(const FormSnapshot& form, bool validate, QWidget* parent);
  QString readEntries(const FormSnapshot& form, bool realSave, bool validate, QWidget* parent);

  QString selectedNode_;
  // The values the page shown was drawn with, and its form as it first showed them.
  QString shownNode_;
  std::optional<FormSnapshot> shownForm_;
  PageMode mode_ = PageMode::Attributes;
  bool validationError_ = false;
  lwb::XmlDocument metadata_;
  lwb::XmlDocument stylesheet_;
};

}  // namespace htmlqzv
