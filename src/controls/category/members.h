#pragma once
// The category picker control, identifier "Category.Categories".  A host makes it with
// lwb::CreateControl and reaches its members through HostedControl::invoke by the numbers
// below: a property is read without an argument and set with one.

namespace lwb::category {

enum Member : int {
  kTopBottomPad = 0x68030000,
  kAddedWidth = 0x68030001,
  kLeftRightPad = 0x68030002,
  kCatName = 0x68030003,
  kCatNameLookup = 0x68030004,
  kCatNumberLookup = 0x68030005,
  kFile2Location = 0x68030006,
  kFile1Location = 0x68030007,
  kCatDatabase = 0x68030008,
  kCategoryDelimiter = 0x6803000E,
  kStart = 0x60030009,
  kAbout = 0x6003000A,
  kCategoryName = 0x6003000B,
  kCategoryNumber = 0x6003000C,
  kGetCategoryName = 0x6003000D,
  kFillInCategoryBoxes = 0x6003000F,
};

}  // namespace lwb::category
