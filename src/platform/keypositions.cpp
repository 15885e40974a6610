#include "platform/keypositions.h"

#include <algorithm>
#include <limits>

namespace lwb {

namespace {

// The array may be this many times longer than the list (deleted rows leave holes),
// plus a margin for short lists.
constexpr qint64 kSpread = 4;
constexpr qint64 kMargin = 4096;

bool fitsDense(qint64 span, qint64 count) { return span <= kSpread * count + kMargin; }

}  // namespace

KeyPositions::KeyPositions(const std::vector<qint64>& keys) {
  if (keys.empty()) return;
  const auto [low, high] = std::minmax_element(keys.cbegin(), keys.cend());
  // Compared as unsigned: a span beyond qint64 wraps to a huge number, not a small one.
  const quint64 span = quint64(*high) - quint64(*low);
  if (span < quint64(kSpread * qint64(keys.size()) + kMargin)) {
    first_ = *low;
    dense_.assign(size_t(span) + 1, -1);
    for (size_t i = 0; i < keys.size(); ++i) dense_[size_t(keys[i] - first_)] = int(i);
    isDense_ = true;
    return;
  }
  sparse_.reserve(qsizetype(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) sparse_.insert(keys[i], int(i));
}

int KeyPositions::find(qint64 key) const {
  if (!isDense_) return sparse_.value(key, -1);
  if (key < first_ || quint64(key) - quint64(first_) >= dense_.size()) return -1;
  return dense_[size_t(key - first_)];
}

void KeyPositions::set(qint64 key, int position) {
  if (isDense_ && key >= first_) {
    const quint64 offset = quint64(key) - quint64(first_);
    if (offset < dense_.size()) {
      dense_[size_t(offset)] = position;
      return;
    }
    if (offset < quint64(std::numeric_limits<qint64>::max()) && fitsDense(qint64(offset) + 1, qint64(dense_.size()))) {
      dense_.resize(size_t(offset) + 1, -1);
      dense_[size_t(offset)] = position;
      return;
    }
  }
  if (isDense_) toHash();
  sparse_.insert(key, position);
}

void KeyPositions::toHash() {
  for (size_t i = 0; i < dense_.size(); ++i)
    if (dense_[i] >= 0) sparse_.insert(first_ + qint64(i), dense_[i]);
  dense_ = {};
  isDense_ = false;
}

}  // namespace lwb
