#pragma once
/// An ordered, bounded journal of records with sequence numbers, read through cursors.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace sl {

/// Keeps the newest `capacity` records of type R (R has a `uint64_t seq` member, which append
/// fills in from 1 upwards). Readers keep a cursor: the sequence number of the last record seen.
template <class R>
class RecordJournal {
 public:
  /// capacity: how many of the newest records are kept (at least 1).
  explicit RecordJournal(std::size_t capacity = 4096) : capacity_(capacity ? capacity : 1) {}

  /// Appends `r` under the next sequence number and returns that number.
  uint64_t append(R r) {
    r.seq = ++last_;
    if (records_.size() == capacity_) records_.pop_front();
    records_.push_back(std::move(r));
    return last_;
  }

  /// Appends the records newer than `cursor` to `out` and moves the cursor to the newest one.
  /// Returns how many newer records were dropped by the bound before they could be read.
  std::size_t readSince(uint64_t& cursor, std::vector<R>& out) const {
    std::size_t dropped = 0;
    if (!records_.empty() && records_.front().seq > cursor + 1)
      dropped = static_cast<std::size_t>(records_.front().seq - cursor - 1);
    for (const R& r : records_)
      if (r.seq > cursor) out.push_back(r);
    if (last_ > cursor) cursor = last_;
    return dropped;
  }

  /// Sequence number of the newest record (0 before the first).
  uint64_t lastSeq() const { return last_; }
  /// The kept records, oldest first.
  const std::deque<R>& records() const { return records_; }

 private:
  std::size_t capacity_;
  uint64_t last_ = 0;
  std::deque<R> records_;
};

}  // namespace sl
