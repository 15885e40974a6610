#pragma once
// Country behaviour of the shared state and the default carrier links of the options.

namespace lwb {

// Sets the country-behaviour values of the shared state (the same for every site):
// reserve price, cents, payment index lists, page-locations and shipping-terms tabs,
// vehicle site, sales tax.
void SetCountryBehavior();

// Seeds the custom links Options/"LinkName n" and "LinkURL n" (n = 1..3) of the current
// settings name with the parcel-tracking pages of the carriers serving the current site.
// A link whose name holds anything is left alone.  Stops at the first refused write;
// the links not yet seeded follow at a later start.
void UpdateDefaultLinks();

}  // namespace lwb
