// The run-time's queue: an ordered, in-memory list of rows of one struct, with
// a record buffer (the current row the program reads and sets) and a 1-based
// pointer to the row last fetched, added or written.
//
// Rows are kept in blocks of row pointers, so an insert in the middle moves at
// most one block of pointers and never a row; positional access looks the
// block up by binary search. A queue is not synchronised: a queue shared by
// threads is locked by its owner.
#pragma once

#include <algorithm>
#include <compare>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velt1 {

// The codes the run-time leaves after a failed queue operation.
enum class QueueError {
  kNone = 0,
  kNotFound = 30,      // no row at that position or with that key
  kNoCurrentRow = 33,  // put or remove without a row fetched or added first
};

namespace queue_detail {

template <class F>
concept TextField = !std::is_pointer_v<F> && std::is_convertible_v<const F&, std::string_view>;

template <class F>
concept KeyField = TextField<F> || std::is_arithmetic_v<F> || std::three_way_comparable<F>;

inline std::string_view withoutTrailingBlanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// -1, 0 or 1. Texts compare byte by byte with trailing blanks ignored, as the
// run-time compares blank-padded texts; nothing is allocated.
template <KeyField F>
int compareFields(const F& a, const F& b) {
  if constexpr (TextField<F>) {
    const int c = withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b));
    return (c > 0) - (c < 0);
  } else if constexpr (std::is_arithmetic_v<F>) {
    return (a > b) - (a < b);  // NaN counts as equal to everything
  } else {
    const auto c = a <=> b;
    return (c > 0) - (c < 0);
  }
}

}  // namespace queue_detail

// One field of an order with its direction. The member pointer is stored with
// its type erased; the compare function, instantiated for the field's type,
// restores it.
template <class Row>
class QueueKey {
 public:
  template <queue_detail::KeyField Field>
  QueueKey(Field Row::*member, bool descending = false)  // NOLINT: a bare member is ascending
      : member_(reinterpret_cast<Erased>(member)),
        compare_(&compareMember<Field>),
        descending_(descending) {}

  int compare(const Row& a, const Row& b) const {
    const int c = compare_(member_, a, b);
    return descending_ ? -c : c;
  }

  friend bool operator==(const QueueKey&, const QueueKey&) = default;

 private:
  using Erased = char Row::*;

  template <class Field>
  static int compareMember(Erased member, const Row& a, const Row& b) {
    const auto typed = reinterpret_cast<Field Row::*>(member);
    return queue_detail::compareFields(a.*typed, b.*typed);
  }

  Erased member_;
  int (*compare_)(Erased, const Row&, const Row&);
  bool descending_;
};

template <class Row, queue_detail::KeyField Field>
QueueKey<Row> asc(Field Row::*member) {
  return QueueKey<Row>(member, false);
}

template <class Row, queue_detail::KeyField Field>
QueueKey<Row> desc(Field Row::*member) {
  return QueueKey<Row>(member, true);
}

// An order on several fields, the first deciding first:
// Queue<R>::Order{&R::priority, desc(&R::label)}. Building one allocates, so a
// procedure keeps its orders (static const or members) rather than building
// one per call.
template <class Row>
class QueueOrder {
 public:
  QueueOrder() = default;

  template <class... Keys>
    requires(sizeof...(Keys) > 0 && (std::is_constructible_v<QueueKey<Row>, Keys> && ...))
  QueueOrder(Keys... keys) : keys_{QueueKey<Row>(keys)...} {}  // NOLINT: a key is an order

  // Adds a field that decides when the earlier ones are equal.
  QueueOrder& then(QueueKey<Row> key) {
    keys_.push_back(key);
    return *this;
  }

  int compare(const Row& a, const Row& b) const {
    for (const QueueKey<Row>& key : keys_) {
      if (const int c = key.compare(a, b)) return c;
    }
    return 0;
  }
  bool less(const Row& a, const Row& b) const { return compare(a, b) < 0; }

  // A queue in `other`'s order is also in this order's, so a key search by
  // this order may use binary search.
  bool isPrefixOf(const QueueOrder& other) const {
    return keys_.size() <= other.keys_.size() &&
           std::equal(keys_.begin(), keys_.end(), other.keys_.begin());
  }

  std::size_t size() const { return keys_.size(); }

  friend bool operator==(const QueueOrder&, const QueueOrder&) = default;

 private:
  std::vector<QueueKey<Row>> keys_;
};

namespace queue_detail {

// The source of queue versions: every change of any queue takes the next.
inline std::atomic<std::uint64_t> versions{0};

// The rows of a queue in order: blocks of owned row pointers, none empty, with
// the position of each block's first row.
template <class Row>
class RowBlocks {
  using Block = std::vector<std::unique_ptr<Row>>;
  static constexpr std::size_t kMaxBlock = 256;

 public:
  template <bool kConst>
  class Iterator {
    using BlockPtr = const Block*;

   public:
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<kConst, const Row&, Row&>;
    using pointer = std::conditional_t<kConst, const Row*, Row*>;
    using iterator_category = std::forward_iterator_tag;

    Iterator() = default;
    Iterator(BlockPtr block, std::size_t offset) : block_(block), offset_(offset) {}

    reference operator*() const { return *(*block_)[offset_]; }
    pointer operator->() const { return (*block_)[offset_].get(); }
    Iterator& operator++() {
      if (++offset_ == block_->size()) {
        ++block_;
        offset_ = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    BlockPtr block_ = nullptr;
    std::size_t offset_ = 0;
  };

  RowBlocks() = default;
  RowBlocks(const RowBlocks& other) : starts_(other.starts_), size_(other.size_) {
    blocks_.reserve(other.blocks_.size());
    for (const Block& block : other.blocks_) {
      Block& copy = blocks_.emplace_back();
      copy.reserve(block.size());
      for (const auto& row : block) copy.push_back(std::make_unique<Row>(*row));
    }
  }
  RowBlocks& operator=(const RowBlocks& other) {
    if (this != &other) *this = RowBlocks(other);
    return *this;
  }
  RowBlocks(RowBlocks&&) noexcept = default;
  RowBlocks& operator=(RowBlocks&&) noexcept = default;
  ~RowBlocks() = default;

  std::size_t size() const { return size_; }

  Row& at(std::size_t i) { return const_cast<Row&>(std::as_const(*this).at(i)); }
  const Row& at(std::size_t i) const {
    const auto [b, offset] = locate(i);
    return *blocks_[b][offset];
  }

  // Inserts before position i (0-based; i == size() appends).
  void insert(std::size_t i, std::unique_ptr<Row> row) {
    if (blocks_.empty()) {
      blocks_.emplace_back();
      starts_.push_back(0);
    }
    const auto [b, offset] = i == size_ ? std::pair(blocks_.size() - 1, blocks_.back().size()) : locate(i);
    blocks_[b].insert(blocks_[b].begin() + static_cast<std::ptrdiff_t>(offset), std::move(row));
    shiftStarts(b + 1, 1);
    ++size_;
    if (blocks_[b].size() > kMaxBlock) split(b);
  }

  std::unique_ptr<Row> take(std::size_t i) {
    const auto [b, offset] = locate(i);
    Block& block = blocks_[b];
    std::unique_ptr<Row> row = std::move(block[offset]);
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(offset));
    shiftStarts(b + 1, -1);
    --size_;
    if (block.empty()) {
      eraseBlock(b);
    } else {
      mergeIfSmall(b);
    }
    return row;
  }

  void clear() {
    blocks_.clear();
    starts_.clear();
    size_ = 0;
  }

  // The first position whose row fails `pred`, the rows being partitioned so
  // that every row that passes comes before every row that fails.
  template <class Pred>
  std::size_t partitionPoint(Pred pred) const {
    const auto block = std::partition_point(blocks_.begin(), blocks_.end(),
                                            [&](const Block& b) { return pred(*b.back()); });
    if (block == blocks_.end()) return size_;
    const auto row = std::partition_point(block->begin(), block->end(),
                                          [&](const std::unique_ptr<Row>& r) { return pred(*r); });
    const auto b = static_cast<std::size_t>(block - blocks_.begin());
    return starts_[b] + static_cast<std::size_t>(row - block->begin());
  }

  template <class Less>
  void stableSort(Less less) {
    Block all;
    all.reserve(size_);
    for (Block& block : blocks_) std::move(block.begin(), block.end(), std::back_inserter(all));
    std::stable_sort(all.begin(), all.end(),
                     [&](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) { return less(*a, *b); });
    rebuild(std::move(all));
  }

  Iterator<false> begin() { return {blocks_.data(), 0}; }
  Iterator<false> end() { return {blocks_.data() + blocks_.size(), 0}; }
  Iterator<true> begin() const { return {blocks_.data(), 0}; }
  Iterator<true> end() const { return {blocks_.data() + blocks_.size(), 0}; }

 private:
  std::pair<std::size_t, std::size_t> locate(std::size_t i) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), i);
    const auto b = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {b, i - starts_[b]};
  }

  void shiftStarts(std::size_t from, int by) {
    for (std::size_t b = from; b < starts_.size(); ++b) starts_[b] += static_cast<std::size_t>(by);
  }

  void split(std::size_t b) {
    Block& full = blocks_[b];
    const std::size_t half = full.size() / 2;
    Block upper(std::make_move_iterator(full.begin() + static_cast<std::ptrdiff_t>(half)),
                std::make_move_iterator(full.end()));
    full.resize(half);
    const std::size_t start = starts_[b] + half;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(upper));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(b + 1), start);
  }

  void eraseBlock(std::size_t b) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(b));
  }

  // Many deletions would otherwise leave many tiny blocks, and every insert
  // and lookup pays for the number of blocks.
  void mergeIfSmall(std::size_t b) {
    if (blocks_[b].size() >= kMaxBlock / 4) return;
    if (b + 1 < blocks_.size() && blocks_[b].size() + blocks_[b + 1].size() <= kMaxBlock) {
      mergeWithNext(b);
    } else if (b > 0 && blocks_[b - 1].size() + blocks_[b].size() <= kMaxBlock) {
      mergeWithNext(b - 1);
    }
  }

  void mergeWithNext(std::size_t b) {
    Block& next = blocks_[b + 1];
    std::move(next.begin(), next.end(), std::back_inserter(blocks_[b]));
    eraseBlock(b + 1);
  }

  void rebuild(Block all) {
    clear();
    const std::size_t step = kMaxBlock / 2;
    for (std::size_t first = 0; first < all.size(); first += step) {
      const std::size_t last = std::min(first + step, all.size());
      blocks_.emplace_back(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(first)),
                           std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(last)));
      starts_.push_back(first);
    }
    size_ = all.size();
  }

  std::vector<Block> blocks_;
  std::vector<std::size_t> starts_;
  std::size_t size_ = 0;
};

}  // namespace queue_detail

// The queue keeps track of an order it is known to be in (after sort(order),
// or when every add and put since kept it), so that get(key) can use binary
// search; otherwise it scans. Direct changes through operator[] or non-const
// iteration forget that order, since the queue cannot see what changed.
//
// version() names what the rows hold: it changes with every change of the
// rows (and with every non-const direct access, which may change them) and
// no two contents ever share one, so an index built over a queue's rows
// stays good while the version it was built at is the queue's.
template <class Row>
class Queue {
 public:
  using Order = QueueOrder<Row>;
  using Key = QueueKey<Row>;
  using iterator = typename queue_detail::RowBlocks<Row>::template Iterator<false>;
  using const_iterator = typename queue_detail::RowBlocks<Row>::template Iterator<true>;

  Row& buffer() { return buffer_; }
  const Row& buffer() const { return buffer_; }

  // Appends a copy of the buffer; the pointer names the new row.
  void add() {
    if (ordered_ && rows_.size() > 0 && knownOrder_.less(buffer_, rows_.at(rows_.size() - 1))) ordered_ = false;
    insertBuffer(rows_.size());
  }
  void add(const Row& row) {
    buffer_ = row;
    add();
  }

  // Inserts a copy of the buffer after the rows whose keys are equal or come
  // before it (binary search, so on a queue not in that order the row lands
  // where the search happens to end).
  void add(const Order& order) {
    const bool sorted = isSortedBy(order);
    insertBuffer(upperBound(order));
    if (sorted) {
      remember(order);
    } else {
      ordered_ = false;
    }
  }
  void add(const Row& row, const Order& order) {
    buffer_ = row;
    add(order);
  }

  // Copies the row at `position` (1-based) into the buffer.
  bool get(std::size_t position) {
    if (position < 1 || position > rows_.size()) return fail(QueueError::kNotFound);
    buffer_ = rows_.at(position - 1);
    return succeed(position);
  }

  // Fetches the first row whose key fields equal the buffer's.
  bool get(const Order& key) {
    const std::size_t i = canSearch(key) ? lowerBound(key) : scan(key);
    if (i == rows_.size() || key.compare(rows_.at(i), buffer_) != 0) return fail(QueueError::kNotFound);
    buffer_ = rows_.at(i);
    return succeed(i + 1);
  }

  // Writes the buffer over the current row.
  bool put() {
    if (!current_) return fail(QueueError::kNoCurrentRow);
    rows_.at(pointer_ - 1) = buffer_;
    touch();
    if (ordered_ && !fitsAt(pointer_ - 1, knownOrder_)) ordered_ = false;
    return succeed(pointer_);
  }

  // Writes the buffer over the current row and moves the row, if its key no
  // longer fits where it stands, after the rows whose keys are equal or come
  // before it. A row whose key still fits keeps its place.
  bool put(const Order& order) {
    if (!current_) return fail(QueueError::kNoCurrentRow);
    const bool sorted = isSortedBy(order);
    const std::size_t at = pointer_ - 1;
    rows_.at(at) = buffer_;
    touch();
    if (fitsAt(at, order)) {
      if (ordered_ && !fitsAt(at, knownOrder_)) ordered_ = false;
      return succeed(pointer_);
    }
    std::unique_ptr<Row> row = rows_.take(at);
    const std::size_t to = upperBound(order);
    rows_.insert(to, std::move(row));
    if (sorted) {
      remember(order);
    } else {
      ordered_ = false;
    }
    return succeed(to + 1);
  }

  // Deletes the current row. The pointer then names the row before it (0
  // after the first), so a forward walk goes on with get(pointer() + 1), which
  // is the row that followed, whether or not the current row was deleted; a
  // backward walk by position (records() down to 1) is not disturbed, since
  // only later rows move. The buffer keeps the deleted row. Until the next
  // get or add there is no current row, so a second put or remove fails
  // instead of touching the row before.
  bool remove() {
    if (!current_) return fail(QueueError::kNoCurrentRow);
    rows_.take(pointer_ - 1);
    touch();
    --pointer_;
    current_ = false;
    error_ = QueueError::kNone;
    return true;
  }

  // Stable: rows with equal keys keep their order. The pointer goes to 0.
  void sort(const Order& order) {
    rows_.stableSort([&](const Row& a, const Row& b) { return order.less(a, b); });
    touch();
    remember(order);
    clearPointer();
  }

  // Empties the rows; the buffer is kept.
  void free() {
    rows_.clear();
    touch();
    ordered_ = false;
    clearPointer();
  }

  std::size_t records() const { return rows_.size(); }
  bool empty() const { return rows_.size() == 0; }
  // The current position, 1-based; 0 when none.
  std::size_t pointer() const { return pointer_; }
  // The outcome of the last add, get, put or remove.
  QueueError error() const { return error_; }
  std::uint64_t version() const { return version_; }

  // Direct access, 0-based, without touching buffer or pointer.
  const Row& operator[](std::size_t i) const { return rows_.at(i); }
  Row& operator[](std::size_t i) {
    ordered_ = false;
    touch();
    return rows_.at(i);
  }

  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }
  iterator begin() {
    ordered_ = false;
    touch();
    return rows_.begin();
  }
  iterator end() { return rows_.end(); }

 private:
  void insertBuffer(std::size_t at) {
    rows_.insert(at, std::make_unique<Row>(buffer_));
    touch();
    succeed(at + 1);
  }

  bool succeed(std::size_t position) {
    pointer_ = position;
    current_ = true;
    error_ = QueueError::kNone;
    return true;
  }
  bool fail(QueueError error) {
    error_ = error;
    return false;
  }
  void clearPointer() {
    pointer_ = 0;
    current_ = false;
  }
  void touch() { version_ = queue_detail::versions.fetch_add(1, std::memory_order_relaxed) + 1; }

  bool isSortedBy(const Order& order) const { return rows_.size() <= 1 || (ordered_ && knownOrder_ == order); }
  bool canSearch(const Order& key) const { return rows_.size() <= 1 || (ordered_ && key.isPrefixOf(knownOrder_)); }

  // Copies the order only when it changes, so sorted adds do not allocate.
  void remember(const Order& order) {
    if (!ordered_ || !(knownOrder_ == order)) knownOrder_ = order;
    ordered_ = true;
  }

  bool fitsAt(std::size_t i, const Order& order) const {
    const Row& row = rows_.at(i);
    return (i == 0 || !order.less(row, rows_.at(i - 1))) &&
           (i + 1 == rows_.size() || !order.less(rows_.at(i + 1), row));
  }

  std::size_t upperBound(const Order& order) const {
    return rows_.partitionPoint([&](const Row& row) { return !order.less(buffer_, row); });
  }
  std::size_t lowerBound(const Order& key) const {
    return rows_.partitionPoint([&](const Row& row) { return key.less(row, buffer_); });
  }
  std::size_t scan(const Order& key) const {
    std::size_t i = 0;
    for (const Row& row : rows_) {
      if (key.compare(row, buffer_) == 0) return i;
      ++i;
    }
    return i;
  }

  Row buffer_{};
  queue_detail::RowBlocks<Row> rows_;
  std::size_t pointer_ = 0;
  bool current_ = false;
  QueueError error_ = QueueError::kNone;
  Order knownOrder_;
  bool ordered_ = false;
  std::uint64_t version_ = 0;  // every empty new queue holds the same: nothing
};

}  // namespace velt1
