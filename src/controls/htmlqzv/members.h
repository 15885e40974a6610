#pragma once
// The item-specifics page control, identifier "HTMLQZV.HTMLAtts".  A host makes it with
// lwb::CreateControl and reaches its members through HostedControl::invoke by the numbers
// below: a property is read without an argument and set with one.  Its one event is the
// widget's signal CatalogMore().
//
// Use.  Set AttributesXML, SelectedNode, AttributesXSL and ProOrBasic, then call Display:
// the page is made from the definitions (with the earlier values added under their root
// element Kivo), written to "atts.html" in the program folder (SystemData/AppPath of the
// edition's settings, else the program's own folder) and shown.  When the seller is done,
// call SaveData(true, true), then read ValidationError and SelectedNode (or, on a
// catalogue list, ProdID).
//
// Failures never throw: Display and SaveData give an error text, empty when they worked
// (definitions or a style sheet that are not XML, a page that cannot be made or written,
// a page without a form, a page that does not answer in time).  A failed Display leaves
// the page shown as it was, but for a style sheet that asks for more work than a page
// may take: then a page that says so shows in the page's place.  A failed SaveData
// changes nothing.  Setting a property never
// fails; reading a property that can only be set, or an unknown number, gives an invalid
// QVariant.
//
// The page.  Its first form holds the entries: an input "vcsid" with the characteristics
// set's id, then inputs named "attr_t"/"attr_d"/"attr" + set id + "_" + attribute id
// (date parts end in "_y", "_m", "_d").  A form the page posts is caught before it leaves:
// an item-specifics page is drawn anew with the entries so far; on a catalogue list
// (SelectedNode "catalogs:…") a post to "atts.html" whose form carries the attribute
// "prodid" sets ProdID to it and raises CatalogMore.  Links to web pages open in the
// seller's browser, the page script's openHelpWindow(path) opens web pages in a small
// window of the control; the page can read no local file and other addresses open nothing.
namespace htmlqzv {

inline constexpr char kIdentifier[] = "HTMLQZV.HTMLAtts";

enum Member : int {
  kAttributesXSL = 0x68030000,    // text, set only: the style sheet that makes the page
  kAttributesXML = 0x68030001,    // text: the definitions, root element Kivo
  kSelectedNode = 0x68030002,     // text: the values (a SelectedAttributes text), or
                                  // "catalogs:" + anything for a catalogue list, or
                                  // "catalogdet:" + values for a product's selling page
                                  // (prefixes in any case; read back without them)
  kValidationError = 0x68030003,  // Boolean, read only: the last SaveData found a broken
                                  // rule, or no product chosen on a catalogue list
  kProdID = 0x68030004,           // text: the catalogue product chosen
  kProOrBasic = 0x68030005,       // integer, set only (ProBasicSwitch)
  kDisplay = 0x60030006,          // method: makes and shows the page
  kSaveData = 0x6003000C,         // method (RealSave, Validate = false): reads the page;
                                  // RealSave false reads as for a redraw
  kStartTrap = 0x6003000F,        // methods kept for hosts that call them: the page never
  kEndTrap = 0x60030010,          // shows a context menu, so they do nothing
};

// Whose settings name the program folder.
enum ProBasicSwitch : int { pro = 1, Basic = 2 };

}  // namespace htmlqzv
