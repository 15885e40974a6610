#pragma once
// Where each row key stands in an ordered list of keys.  Row keys are mostly a dense
// run of numbers (a counter), so the positions are kept in an array indexed by the key
// (made in one pass, no hashing); keys spread too thinly for that go into a hash.
#include <QHash>
#include <vector>

namespace lwb {

class KeyPositions {
 public:
  // Positions of these keys; a key listed twice has its last position.
  explicit KeyPositions(const std::vector<qint64>& keys);
  // The position of a key; -1 when it is not listed.
  int find(qint64 key) const;
  // The key now stands at this position (a key added at the end of the list).
  void set(qint64 key, int position);

 private:
  void toHash();

  qint64 first_ = 0;                 // the key of dense_[0]
  std::vector<int> dense_;           // position by key - first_, -1 for none
  QHash<qint64, int> sparse_;        // used when dense_ is empty
  bool isDense_ = false;
};

}  // namespace lwb
