#pragma once
// The item-specifics definitions the marketplace publishes, kept in the table Domains
// (one master row per call, found by Key) and the category mapping in DomainMappings:
//   GetAttributesCSMaster   the definitions document (attribute and characteristics
//                           sets), with the changes of later update downloads merged in
//   GetAttributesXSLMaster  the answer holding the entry page's style sheet (Base64)
//   GetCategory2CSMaster    only the version of the mapping's last full download
// DomainMappings: CategoryID (text of 20), CSID (the category's characteristics set),
// CatEnabled ("1" for a category of the product catalogue, else "0").
//
// The three downloads run in the order DownloadAttributesCS, DownloadAttributesXSL,
// DownloadCategory2CS.  Each sends the account of CategoryRequestAccount
// (specifics/account.h); without one it sends nothing and logs a line.  A master row
// that is Null, blank or (for the two documents) not XML counts as missing: with
// refreshOnly false it is downloaded in full, else nothing is done.  A present row is
// brought up to date when the marketplace's version differs.  A failed call is reported
// ("An error occurred while getting the attributes. - ...") and changes nothing; an
// answer without a document changes nothing either.  Answers are stored as UTF-8 text.

namespace lwb {

// Creates the empty table Domains.  Throws DbError (TableExists when it is there).
void CreateDomainsTable();

// The definitions document.  An update asks for the changes since the version of the
// last full download (the stored Kivo/Version, which merging leaves as it is) and merges
// each attribute and characteristics set of the answer into the stored document: a set
// of a known id takes the old one's place, a new one goes last.  A set whose id is no
// whole number is left out and logged.
void DownloadAttributesCS(bool refreshOnly);

// The style sheet answer, replaced whole when the marketplace names another version of
// syi_attributes.xsl or the stored style sheet is empty.
void DownloadAttributesXSL(bool refreshOnly);

// The category mapping.  A full download (no master row, or a table without CatEnabled)
// rebuilds the table and the master row in one transaction, only from a good answer; an
// update replaces the rows of the categories it names and keeps the master row.  Rows
// without a characteristics set are removed.  A category without an id fails the
// answer.
void DownloadCategory2CS(bool refreshOnly);

}  // namespace lwb
