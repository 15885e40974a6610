/*
 * Holds the one shared registry, built with nothing registered on first call.
 */
#include "marketplace/neighbours.h"

namespace lwb {

MarketplaceNeighbours& Neighbours() {
  static MarketplaceNeighbours neighbours;
  return neighbours;
}

}  // namespace lwb
