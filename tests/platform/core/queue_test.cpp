/*
 * Checks a queue of rows worked through one row buffer and one pointer. Rows are added, fetched,
 * written back and removed by way of the buffer, while the pointer holds the position, counted
 * from 1, of the row last reached. An order, a list of keys over row fields, places rows on add
 * and put and finds them on get. The queue can also remember that its rows stand in a given order
 * and then search instead of scan, so several tests check that this memory is dropped when a
 * change may break it. The last test compares long random work with a vector.
 */
#include "platform/core/queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <ranges>
#include <string>
#include <vector>

#include "platform/core/text.h"

namespace velt1 {
namespace {

struct Criterion {
  int priority = 0;
  Text<60> label;
  std::string column;
  double weight = 0;
  PaddedText<4> code;
};

using CriterionQueue = Queue<Criterion>;
// Checked while compiling. The const form matters too, because labels() walks a queue it must not
// change.
static_assert(std::ranges::forward_range<CriterionQueue> && std::ranges::forward_range<const CriterionQueue>);

Criterion criterion(int priority, std::string_view label, double weight = 0) {
  Criterion c;
  c.priority = priority;
  c.label = label;
  c.weight = weight;
  return c;
}

// Trailing blanks survive in the text, so "b " and "b" stay distinct in the result although they
// are equal as keys.
std::vector<std::string> labels(const CriterionQueue& q) {
  std::vector<std::string> out;
  for (const Criterion& c : q) out.push_back(c.label.str());
  return out;
}

using Labels = std::vector<std::string>;

// An equal key goes behind the rows that already have it. The six adds land at positions 1, 2, 2,
// 3, 3 and 6: "c" goes in behind "a", "d" before "b", and "e" behind "c".
TEST(Queue, SortedAddPlacesEqualKeysAfterTheExistingOnes) {
  const CriterionQueue::Order byPriority{&Criterion::priority};
  CriterionQueue q;
  for (const Criterion& c : {criterion(0, "a"), criterion(2, "b"), criterion(0, "c"), criterion(1, "d"),
                             criterion(0, "e"), criterion(2, "f")}) {
    q.add(c, byPriority);
    EXPECT_EQ(q.buffer().label, c.label);
    EXPECT_EQ(q[q.pointer() - 1].label, c.label) << "the pointer names the row just added";
  }
  EXPECT_EQ(labels(q), (Labels{"a", "c", "e", "d", "b", "f"}));
}

// Each order is reached in two ways, by sorted adds and by plain appends followed by one sort, and
// both must agree even among equal keys. With weight down and then label, "b" and "b " tie on both
// keys, so they keep their order of insertion.
TEST(Queue, OrdersMixDirectionsAndFieldTypes) {
  struct Case {
    const char* name;
    CriterionQueue::Order order;
    Labels expected;
  };
  // Rows in insertion order: label, priority, weight.
  const std::vector<Criterion> rows = {criterion(1, "b", 2.5), criterion(2, "a", 0.5), criterion(1, "c", 0.5),
                                       criterion(2, "b ", 2.5), criterion(1, "a", -1)};
  const std::vector<Case> cases = {
      {"priority up, label down", {&Criterion::priority, desc(&Criterion::label)}, {"c", "b", "a", "b ", "a"}},
      {"weight down, then label", {desc(&Criterion::weight), asc(&Criterion::label)}, {"b", "b ", "a", "c", "a"}},
      {"label only, blanks ignored", {&Criterion::label}, {"a", "a", "b", "b ", "c"}},
  };
  for (const Case& c : cases) {
    CriterionQueue added;
    CriterionQueue sorted;
    for (const Criterion& row : rows) {
      added.add(row, c.order);
      sorted.add(row);
    }
    sorted.sort(c.order);
    EXPECT_EQ(labels(added), c.expected) << c.name;
    EXPECT_EQ(labels(sorted), c.expected) << c.name << " (sort is stable like sorted adds)";
  }
}

// "z" sorts before "á" because the first UTF-8 byte of "á" is above 127 and bytes compare as
// unsigned. Only blanks at the end are ignored: the blank in " A" counts and sorts below "A".
TEST(Queue, TextsCompareByBytesWithTrailingBlanksIgnored) {
  struct Row {
    std::string s;
    Text<8> t;
    PaddedText<6> p;
  };
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const std::vector<Case> cases = {
      {"AB", "AB   ", 0}, {"", "   ", 0},      {"Z", "a", -1},    {"z", "á", -1},
      {"AB", "AB C", -1}, {" A", "A", -1},     {"B", "AB", 1},
  };
  const std::vector<QueueKey<Row>> keys = {asc(&Row::s), asc(&Row::t), asc(&Row::p)};
  for (const Case& c : cases) {
    const Row a{c.a, c.a, c.a};
    const Row b{c.b, c.b, c.b};
    for (const QueueKey<Row>& key : keys) {
      EXPECT_EQ(key.compare(a, b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
      // Swapping the rows must flip the sign, or sorting would have no consistent order to work
      // with.
      EXPECT_EQ(key.compare(b, a), -c.expected) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
  }
}

// With three rows, 0 and 4 are the nearest positions that do not exist. The buffer is altered
// before each failing get, which shows that the failure neither reloads nor clears it.
TEST(Queue, GetByPositionFillsBufferAndPointerOrFailsLeavingThem) {
  CriterionQueue q;
  for (const char* label : {"a", "b", "c"}) q.add(criterion(0, label));
  ASSERT_TRUE(q.get(2));
  EXPECT_EQ(q.buffer().label, "b");
  EXPECT_EQ(q.pointer(), 2u);
  EXPECT_EQ(q.error(), QueueError::kNone);
  for (std::size_t bad : {std::size_t{0}, std::size_t{4}}) {
    q.buffer().label = "changed";
    EXPECT_FALSE(q.get(bad));
    EXPECT_EQ(q.error(), QueueError::kNotFound);
    EXPECT_EQ(q.pointer(), 2u);
    EXPECT_EQ(q.buffer().label, "changed");
  }
  EXPECT_TRUE(q.get(3));
  EXPECT_EQ(q.error(), QueueError::kNone) << "a success clears the error";
}

// The same rows in the same order, in a queue that knows its order and in one
// that does not, must answer every key lookup alike: the first row with equal
// keys, or not found.
TEST(Queue, GetByKeyFindsTheFirstEqualRowSortedOrNot) {
  const CriterionQueue::Order byPriorityLabel{&Criterion::priority, &Criterion::label};
  const CriterionQueue::Order byPriority{&Criterion::priority};
  const CriterionQueue::Order byLabel{&Criterion::label};
  CriterionQueue sorted;
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    // 300 rows share at most 20 x 5 = 100 key pairs, so duplicates are certain and "the first
    // equal row" is put to the test.
    Criterion c = criterion(static_cast<int>(random() % 20), std::string(1, static_cast<char>('a' + random() % 5)));
    c.weight = i;  // tells equal-keyed rows apart
    sorted.add(c, byPriorityLabel);
  }
  CriterionQueue unsorted;
  for (const Criterion& c : sorted) unsorted.add(c);
  struct Case {
    const CriterionQueue::Order* key;
    int priority;
    const char* label;
  };
  std::vector<Case> cases;
  // Priorities -1 and 20 lie just outside the stored 0 to 19, and the label "f" is never stored.
  // "c  " must still match "c".
  for (int p : {-1, 0, 7, 19, 20}) {
    for (const char* l : {"a", "c  ", "e", "f"}) {
      cases.push_back({&byPriorityLabel, p, l});
      cases.push_back({&byLabel, p, l});
    }
    cases.push_back({&byPriority, p, ""});
  }
  for (const Case& c : cases) {
    const std::string what = "priority " + std::to_string(c.priority) + " label '" + c.label + "'";
    // Weights run from 0 to 299, so -1 can mark that the plain scan below found no row.
    double expectedWeight = -1;
    for (const Criterion& row : unsorted) {
      if (c.key->compare(row, criterion(c.priority, c.label)) == 0) {
        expectedWeight = row.weight;
        break;
      }
    }
    for (CriterionQueue* q : {&sorted, &unsorted}) {
      // The buffer carries the key values to look for. It is filled again for each queue because a
      // successful get overwrites it with the row found.
      q->buffer() = criterion(c.priority, c.label);
      const bool found = q->get(*c.key);
      ASSERT_EQ(found, expectedWeight >= 0) << what;
      if (!found) {
        EXPECT_EQ(q->error(), QueueError::kNotFound) << what;
        continue;
      }
      EXPECT_EQ(q->buffer().weight, expectedWeight) << what;
      EXPECT_EQ((*q)[q->pointer() - 1].weight, expectedWeight) << what;
    }
  }
}

// A field type that counts its comparisons, to see whether a lookup searched
// or scanned.
struct CountedKey {
  int value = 0;
  static inline int compares = 0;
  friend std::strong_ordering operator<=>(const CountedKey& a, const CountedKey& b) {
    ++compares;
    return a.value <=> b.value;
  }
  // Equality has to be written out, as a hand-written <=> does not supply it. It leaves the
  // counter alone.
  friend bool operator==(const CountedKey& a, const CountedKey& b) { return a.value == b.value; }
};

struct CountedRow {
  CountedKey key;
  int other = 0;
};

// The second field is derived from the value just as in the stored rows, so a lookup by both keys
// can match as well. The counter is reset right before the get and therefore covers that call
// alone.
int comparesOfLookup(Queue<CountedRow>& q, const Queue<CountedRow>::Order& order, int value) {
  q.buffer() = CountedRow{{value}, value % 7};
  CountedKey::compares = 0;
  EXPECT_TRUE(q.get(order));
  return CountedKey::compares;
}

// 7919 is odd and so shares no factor with 4096, which makes the products visit every key once.
// Halving 4096 rows takes 12 steps, so 40 comparisons leave room for a few per step, while a scan
// for key 4000 has to pass thousands of rows.
TEST(Queue, KeyLookupSearchesOnlyWhileTheOrderIsKnown) {
  const Queue<CountedRow>::Order byKey{&CountedRow::key};
  const Queue<CountedRow>::Order byKeyOther{&CountedRow::key, &CountedRow::other};
  Queue<CountedRow> q;
  for (int i = 0; i < 4096; ++i) {
    const int key = (i * 7919) % 4096;  // every key once, in scattered order
    q.add(CountedRow{{key}, key % 7}, byKeyOther);
  }
  EXPECT_LT(comparesOfLookup(q, byKeyOther, 4000), 40) << "sorted adds keep the order known";
  EXPECT_LT(comparesOfLookup(q, byKey, 4000), 40) << "a leading part of the known order also searches";

  q.add(CountedRow{{5000}, 0});
  EXPECT_LT(comparesOfLookup(q, byKey, 4000), 40) << "an append that keeps the order";
  // Key 1 now stands behind key 5000, so the rows are no longer in order and a search could miss
  // some.
  q.add(CountedRow{{1}, 0});
  EXPECT_GT(comparesOfLookup(q, byKey, 4000), 1000) << "an append out of order scans";

  q.sort(byKey);
  EXPECT_LT(comparesOfLookup(q, byKey, 4000), 40);
  EXPECT_GT(comparesOfLookup(q, byKeyOther, 4000), 1000) << "a longer order than the known one scans";
}

// Every change that can break the known order must make the lookup scan, or
// it would miss rows that are there.
TEST(Queue, ChangesThatBreakTheOrderDoNotHideRows) {
  const CriterionQueue::Order byPriority{&Criterion::priority};
  struct Case {
    const char* name;
    void (*breakOrder)(CriterionQueue&);
    int sought;
  };
  const std::vector<Case> cases = {
      {"put without order",
       [](CriterionQueue& q) {
         q.get(1);
         q.buffer().priority = 99;
         q.put();
       },
       99},
      {"operator[]", [](CriterionQueue& q) { q[0].priority = 99; }, 99},
      {"iteration", [](CriterionQueue& q) { q.begin()->priority = 99; }, 99},
      {"append", [](CriterionQueue& q) { q.add(criterion(0, "y")); }, 0},
  };
  for (const Case& c : cases) {
    CriterionQueue q;
    // Rows 1 to 64 stand in order before the change. Three cases then put 99 in the first row, and
    // the append puts 0 in the last, each at the end opposite to where a search would look.
    for (int p = 1; p <= 64; ++p) q.add(criterion(p, std::to_string(p)), byPriority);
    c.breakOrder(q);
    q.buffer().priority = c.sought;
    EXPECT_TRUE(q.get(byPriority)) << c.name;
    EXPECT_EQ(q.buffer().priority, c.sought) << c.name;
  }
}

// A put without an order writes the row in place. A put with an order moves the row only when it
// no longer fits between its neighbours, and the pointer then follows it to its new position.
TEST(Queue, PutWritesTheBufferBackAndKeyedPutMovesTheRow) {
  const CriterionQueue::Order byPriority{&Criterion::priority};
  CriterionQueue q;
  for (const char* label : {"a", "b", "c", "d"}) q.add(criterion(0, label), byPriority);

  ASSERT_TRUE(q.get(2));
  q.buffer().column = "PAF.CNSPAF";
  ASSERT_TRUE(q.put());
  EXPECT_EQ(q[1].column, "PAF.CNSPAF");

  // A key that still fits keeps the row where it is, as the criteria windows
  // write back an entry whose priority stayed 0.
  ASSERT_TRUE(q.put(byPriority));
  EXPECT_EQ(q.pointer(), 2u);
  EXPECT_EQ(labels(q), (Labels{"a", "b", "c", "d"}));

  q.buffer().priority = 1;
  ASSERT_TRUE(q.put(byPriority));
  EXPECT_EQ(labels(q), (Labels{"a", "c", "d", "b"}));
  EXPECT_EQ(q.pointer(), 4u);

  ASSERT_TRUE(q.get(4));
  q.buffer().priority = 0;
  ASSERT_TRUE(q.put(byPriority));
  EXPECT_EQ(labels(q), (Labels{"a", "c", "d", "b"})) << "still fits after the other zeros";

  // From a, c, d, b with all priorities 0, raising "d" to 1 moves it behind "b". Raising "a" to 1
  // then moves it past "d", whose key is equal, which gives c, b, d, a.
  ASSERT_TRUE(q.get(3));
  q.buffer().priority = 1;
  ASSERT_TRUE(q.put(byPriority));
  ASSERT_TRUE(q.get(1));
  q.buffer().priority = 1;
  ASSERT_TRUE(q.put(byPriority));
  EXPECT_EQ(labels(q), (Labels{"c", "b", "d", "a"})) << "moved after the rows with an equal key";
  EXPECT_EQ(q.pointer(), 4u);
  EXPECT_EQ(q[3].priority, 1);
}

// An add makes the new row current, so the first remove takes "b". The pointer then steps back to
// 1, but that row does not count as current until a get fetches it.
TEST(Queue, PutAndRemoveNeedACurrentRow) {
  CriterionQueue q;
  EXPECT_FALSE(q.put());
  EXPECT_EQ(q.error(), QueueError::kNoCurrentRow);
  EXPECT_FALSE(q.remove());
  q.add(criterion(0, "a"));
  q.add(criterion(0, "b"));
  ASSERT_TRUE(q.remove());
  EXPECT_EQ(q.pointer(), 1u);
  EXPECT_FALSE(q.remove()) << "a second remove would delete the row before";
  EXPECT_FALSE(q.put());
  EXPECT_EQ(labels(q), (Labels{"a"}));
  q.sort(CriterionQueue::Order{&Criterion::label});
  EXPECT_EQ(q.pointer(), 0u);
  EXPECT_FALSE(q.put()) << "after a sort the pointer names no row";
}

bool deletable(const Criterion& c) { return c.priority % 3 == 0; }

TEST(Queue, RemoveWhileWalkingForwardOrBackward) {
  const Labels kept = {"1", "2", "4", "5", "7", "8"};
  auto filled = [] {
    CriterionQueue q;
    for (int p = 0; p <= 9; ++p) q.add(criterion(p, std::to_string(p)));
    return q;
  };

  // Since remove steps the pointer back by one, fetching pointer + 1 reaches the row that followed
  // the removed one. When "3" goes from position 3 the pointer becomes 2, and the next get(3)
  // finds "4".
  CriterionQueue forward = filled();
  forward.get(1);
  while (true) {
    if (deletable(forward.buffer())) {
      ASSERT_TRUE(forward.remove());
    }
    if (!forward.get(forward.pointer() + 1)) break;
  }
  EXPECT_EQ(labels(forward), kept);

  CriterionQueue backward = filled();
  // Going backward, a removal shifts only rows already visited, so the counter needs no
  // correction.
  for (std::size_t i = backward.records(); i >= 1; --i) {
    ASSERT_TRUE(backward.get(i));
    if (deletable(backward.buffer())) {
      ASSERT_TRUE(backward.remove());
    }
  }
  EXPECT_EQ(labels(backward), kept);

  CriterionQueue byIndex = filled();
  // After a removal the next row slides into position i, so i moves on only when the row is kept.
  // The number of records is read again on each round because it shrinks.
  for (std::size_t i = 1; i <= byIndex.records();) {
    byIndex.get(i);
    if (deletable(byIndex.buffer())) {
      byIndex.remove();
    } else {
      ++i;
    }
  }
  EXPECT_EQ(labels(byIndex), kept);
}

// Freeing drops the rows and the pointer, but the buffer still holds "b", the row last added.
// Neither the changed row nor the added one in the copy may show up in the original.
TEST(Queue, FreeKeepsTheBufferAndCopiesAreIndependent) {
  CriterionQueue q;
  q.add(criterion(1, "a"));
  q.add(criterion(2, "b"));
  CriterionQueue copy = q;
  copy[0].label = "changed";
  copy.add(criterion(3, "c"));
  EXPECT_EQ(labels(q), (Labels{"a", "b"}));
  q.free();
  EXPECT_EQ(q.records(), 0u);
  EXPECT_EQ(q.pointer(), 0u);
  EXPECT_EQ(q.buffer().label, "b");
  EXPECT_EQ(labels(copy), (Labels{"changed", "b", "c"}));
}

// Random work on a queue large enough to split and merge its blocks, checked
// against a plain vector doing the same with the standard algorithms.
TEST(Queue, LargeQueueMatchesAPlainVector) {
  struct Row {
    int a = 0;
    std::string b;
    int serial = 0;
  };
  const Queue<Row>::Order order{&Row::a, desc(&Row::b)};
  // The same order written by hand: a upward, b downward. The texts hold only letters, so the rule
  // about trailing blanks makes no difference here.
  auto less = [](const Row& x, const Row& y) { return x.a != y.a ? x.a < y.a : x.b > y.b; };
  auto same = [](const Row& x, const Row& y) { return x.a == y.a && x.b == y.b; };
  Queue<Row> q;
  std::vector<Row> model;
  std::mt19937 random(11);
  auto randomRow = [&](int serial) {
    return Row{static_cast<int>(random() % 400), std::string(1 + random() % 3, static_cast<char>('a' + random() % 4)),
               serial};
  };
  // Growing first, then shrinking, so that blocks split and merge again.
  for (int step = 0; step < 15000; ++step) {
    // In the first 9000 steps half of the draws add and a fifth remove. The added 3 then shifts
    // the range to 3 to 12, where a fifth add and half remove.
    const unsigned what = random() % 10 + (step < 9000 ? 0 : 3);
    if (what < 5 || model.empty()) {
      Row row = randomRow(step);
      q.add(row, order);
      // The upper bound is the place behind all rows with an equal key, the same place a sorted
      // add must choose. The serial then tells whether the pointer names this very row and not an
      // equal one.
      model.insert(std::upper_bound(model.begin(), model.end(), row, less), row);
      ASSERT_EQ(q[q.pointer() - 1].serial, step);
    } else if (what < 7 || what >= 10) {
      const std::size_t at = random() % model.size();
      ASSERT_TRUE(q.get(at + 1));
      ASSERT_TRUE(q.remove());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (what < 8) {
      const std::size_t at = random() % model.size();
      ASSERT_TRUE(q.get(at + 1));
      // The serial is kept while the keys change, so the row can still be recognised after it has
      // moved.
      Row changed = randomRow(model[at].serial);
      q.buffer() = changed;
      ASSERT_TRUE(q.put(order));
      // The model moves the row only when it no longer fits between its neighbours.
      const bool fits = (at == 0 || !less(changed, model[at - 1])) &&
                        (at + 1 == model.size() || !less(model[at + 1], changed));
      if (fits) {
        model[at] = changed;
      } else {
        // The old row is taken out first, as the search for the new place needs a vector that is
        // in order.
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        model.insert(std::upper_bound(model.begin(), model.end(), changed, less), changed);
      }
      ASSERT_EQ(q[q.pointer() - 1].serial, changed.serial);
    } else {
      // The serial -1 is never stored, so a match on the serial shows that the get really loaded a
      // row.
      const Row probe = randomRow(-1);
      q.buffer() = probe;
      const auto first = std::lower_bound(model.begin(), model.end(), probe, less);
      // The lower bound is the first row not below the probe, which may be a greater one, so
      // equality has to be checked separately.
      const bool found = first != model.end() && same(*first, probe);
      ASSERT_EQ(q.get(order), found);
      if (found) {
        ASSERT_EQ(q.buffer().serial, first->serial);
      }
    }
  }
  ASSERT_EQ(q.records(), model.size());
  std::size_t i = 0;
  // Walks the rows through the const iterators, which cannot change a key, and compares each with
  // the model both by iteration and by index.
  for (const Row& row : std::as_const(q)) {
    ASSERT_EQ(row.serial, model[i].serial) << "at " << i;
    ASSERT_EQ(q[i].serial, model[i].serial);
    ++i;
  }
  EXPECT_EQ(i, model.size());
}

}  // namespace
}  // namespace velt1
