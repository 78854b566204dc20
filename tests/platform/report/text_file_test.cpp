/*
 * Checks TextFile on real files: how records become lines, how lines come back, which error a
 * failing step leaves, and which openings of one file can stand side by side. A TextFile is named
 * first, then created if need be, then opened, because create() leaves it closed; add() and next()
 * both work through its one record(). Sharing is tried against a second object, another thread and
 * another process, the last by starting this program again as a probe. One table of share cases
 * drives both the bare rule and the real openings.
 */
#include "platform/report/text_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/report/run_command.h"
#include "temp_dir.h"

namespace velt1::report {
namespace {

using testing::TempDir;

constexpr auto RO = FileAccess::ReadOnly;
constexpr auto WO = FileAccess::WriteOnly;
constexpr auto RW = FileAccess::ReadWrite;
constexpr auto DenyNone = FileShare::DenyNone;
constexpr auto DenyRead = FileShare::DenyRead;
constexpr auto DenyWrite = FileShare::DenyWrite;
constexpr auto DenyAll = FileShare::DenyAll;

// Opens the file in another process and answers the driver's error code.
FileErrorCode openElsewhere(const std::string& path, FileAccess access, FileShare share) {
  // /proc/self/exe is the running test program itself, so the probe uses the same TextFile code.
  // Access and share travel as plain numbers, and the answer returns as the exit code.
  const CommandResult r =
      runCommand({"/proc/self/exe", "--open-probe", path, std::to_string(static_cast<int>(access)),
                  std::to_string(static_cast<int>(share))},
                 std::chrono::seconds(20));
  EXPECT_TRUE(r.started && !r.timedOut);
  // A POSIX exit status keeps only eight bits, so an error code has to lie between 0 and 255 to
  // survive the trip.
  return static_cast<FileErrorCode>(r.exitCode);
}

// Reads from the current position until next() fails, so a caller that has just added lines calls
// set() first. Afterwards the file's error holds the reason for the stop, at the end of the file
// RecordNotAvailable.
std::vector<std::string> readLines(TextFile& file) {
  std::vector<std::string> lines;
  while (file.next()) lines.push_back(file.record());
  return lines;
}

// The order of the members matters: path is built from dir, and file is destroyed before dir, so
// the file is closed before its directory is removed. SetUp only names the file; each test creates
// or writes it.
struct TextFileTest : ::testing::Test {
  TempDir dir;
  std::string path = dir.file("ASC4.kvx");
  TextFile file{5000};
  void SetUp() override { file.setName(path); }
};

// bytes() is asked while the file is closed, so it must find the size by name. The 0 shows that
// create() itself empties the earlier file, before the new line is added.
TEST_F(TextFileTest, CreatingAnExistingFileReplacesIt) {
  testing::writeAll(path, "line of an earlier run\n");
  ASSERT_TRUE(file.create()) << file.error().message;
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.bytes(), 0);
  ASSERT_TRUE(file.open(RW, DenyWrite));
  file.record() = "Período,001,";
  ASSERT_TRUE(file.add());
  ASSERT_TRUE(file.close());
  EXPECT_EQ(testing::readAll(path), "Período,001,\n");
}

// Trailing blanks are clipped, leading ones stay, and an empty record still takes a line. In UTF-8
// the four lines make 6 + 1 + 8 + 8 = 23 bytes, since ñ and ú take two bytes each.
TEST_F(TextFileTest, LinesGoOutClippedAndComeBackInOrder) {
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.open(RW, DenyNone));
  for (const char* line : {"first   ", "", "  third", "ñandú"}) {
    file.record() = line;
    ASSERT_TRUE(file.add());
  }
  EXPECT_EQ(file.bytes(),
            static_cast<std::int64_t>(std::string("first\n\n  third\nñandú\n").size()));
  ASSERT_TRUE(file.set());
  EXPECT_EQ(readLines(file), (std::vector<std::string>{"first", "", "  third", "ñandú"}));
  // The end of the file is reported as an error like any other; set() afterwards makes the lines
  // readable again from the first.
  EXPECT_EQ(file.error().code, FileErrorCode::RecordNotAvailable);
  EXPECT_EQ(file.error().message, "Record Not Available");
  ASSERT_TRUE(file.set());
  ASSERT_TRUE(file.next());
  EXPECT_EQ(file.record(), "first");
}

// The width counts characters, not bytes: the six kept from the last line, "ñandúe", take eight
// bytes in UTF-8. A cut after six bytes would give "ñand" and half of the intention lost.
TEST_F(TextFileTest, ReadsWindowsLineEndsALastLineWithoutEndAndCutsToTheWidth) {
  testing::writeAll(path, "uno\r\ndos\r\nñandúes largos");
  TextFile narrow(6);
  narrow.setName(path);
  ASSERT_TRUE(narrow.open(RO, DenyNone));
  EXPECT_EQ(readLines(narrow), (std::vector<std::string>{"uno", "dos", "ñandúe"}));
}

// Each line takes 997 + 1 + 1 = 999 bytes, 299,700 in all. As 999 is odd, no line among the 300
// ends on a multiple of 512 or of a larger power of two, so a buffer of such a size has its edges
// inside lines.
TEST_F(TextFileTest, LongFilesAreReadAcrossBufferEdges) {
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.open(RW, DenyAll));
  const std::string wide(997, 'x');
  for (int i = 0; i < 300; ++i) {
    file.record() = wide + std::to_string(i % 10);
    ASSERT_TRUE(file.add());
  }
  ASSERT_TRUE(file.set());
  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 300u);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(lines[i], wide + std::to_string(i % 10)) << i;
}

// Each case gets its own TextFile, already named after an existing file, and its operation has to
// answer false. Cases that need a missing file or folder set another name first.
TEST_F(TextFileTest, FailuresLeaveTheRunTimesCodeAndText) {
  struct Case {
    const char* what;
    std::function<bool(TextFile&)> operation;
    FileErrorCode code;
    const char* message;
  };
  testing::writeAll(path, "a\n");
  const std::string missing = dir.file("missing.txt");
  const std::string noFolder = dir.file("no/such/folder.txt");
  const std::vector<Case> cases = {
      {"open a missing file",
       [&](TextFile& f) {
         f.setName(missing);
         return f.open(RW, DenyNone);
       },
       FileErrorCode::NotFound, "File Not Found"},
      {"open in a missing folder",
       [&](TextFile& f) {
         f.setName(noFolder);
         return f.open(RO, DenyNone);
       },
       FileErrorCode::PathNotFound, "Path Not Found"},
      {"create in a missing folder",
       [&](TextFile& f) {
         f.setName(noFolder);
         return f.create();
       },
       FileErrorCode::PathNotFound, "Path Not Found"},
      {"add to a closed file", [&](TextFile& f) { return f.add(); }, FileErrorCode::NotOpen,
       "File Not Open"},
      {"read a closed file", [&](TextFile& f) { return f.next(); }, FileErrorCode::NotOpen,
       "File Not Open"},
      {"close a closed file", [&](TextFile& f) { return f.close(); }, FileErrorCode::NotOpen,
       "File Not Open"},
      {"add to a read-only opening",
       [&](TextFile& f) {
         // The result of this opening is not looked at, but the expected code covers it: had it
         // failed, add() would leave NotOpen instead of AccessDenied.
         f.open(RO, DenyNone);
         return f.add();
       },
       FileErrorCode::AccessDenied, "Access Denied"},
      {"read a write-only opening",
       [&](TextFile& f) {
         f.open(WO, DenyNone);
         return f.next();
       },
       FileErrorCode::AccessDenied, "Access Denied"},
      {"open twice",
       [&](TextFile& f) {
         f.open(RO, DenyNone);
         return f.open(RO, DenyNone);
       },
       FileErrorCode::AlreadyOpen, "File Already Open"},
      {"remove a missing file",
       [&](TextFile& f) {
         f.setName(missing);
         return f.remove();
       },
       FileErrorCode::NotFound, "File Not Found"},
      {"size of a missing file",
       [&](TextFile& f) {
         f.setName(missing);
         // A failing bytes() answers a negative number; the comparison turns that into the false
         // the table expects.
         return f.bytes() >= 0;
       },
       FileErrorCode::NotFound, "File Not Found"},
      {"open a folder",
       [&](TextFile& f) {
         // POSIX lets a directory be opened for reading, so this refusal doesn't come from a plain
         // open call.
         f.setName(dir.path());
         return f.open(RO, DenyNone);
       },
       FileErrorCode::AccessDenied, "Access Denied"},
  };
  for (const Case& c : cases) {
    TextFile f(100);
    f.setName(path);
    EXPECT_FALSE(c.operation(f)) << c.what;
    EXPECT_EQ(f.error().code, c.code) << c.what;
    EXPECT_EQ(f.error().message, c.message) << c.what;
  }
  ASSERT_TRUE(file.open(RO, DenyNone));
  EXPECT_TRUE(file.error().ok());  // success clears the last error
}

// Two openings of one file and whether the second can stand while the first does.
struct ShareCase {
  FileAccess firstAccess;
  FileShare firstShare;
  FileAccess secondAccess;
  FileShare secondShare;
  bool allowed;
};

// Two openings go together when neither uses an access the other denies. It works in both
// directions: in the case of WO with DenyNone, then RO with DenyWrite, the first denies nothing,
// yet the second is refused because it denies the writing the first already has.
const std::vector<ShareCase>& shareCases() {
  static const std::vector<ShareCase> cases = {
      {RW, DenyNone, RO, DenyNone, true},   {RW, DenyNone, RW, DenyNone, true},
      {RW, DenyWrite, RO, DenyNone, true},  {RW, DenyWrite, RW, DenyNone, false},
      {RO, DenyWrite, RO, DenyWrite, true}, {RO, DenyWrite, RW, DenyWrite, false},
      {RO, DenyRead, RO, DenyNone, false},  {WO, DenyRead, WO, DenyRead, true},
      {RO, DenyNone, RO, DenyAll, false},   {WO, DenyNone, RO, DenyWrite, false},
      {RO, DenyAll, RO, DenyNone, false},   {WO, DenyRead, RO, DenyNone, false},
  };
  return cases;
}

std::string describe(const ShareCase& c) {
  return std::to_string(static_cast<int>(c.firstAccess) | static_cast<int>(c.firstShare)) +
         " then " +
         std::to_string(static_cast<int>(c.secondAccess) | static_cast<int>(c.secondShare));
}

TEST_F(TextFileTest, ShareModesDecideWhetherASecondOpeningStands) {
  ASSERT_TRUE(file.create());
  for (const ShareCase& c : shareCases()) {
    // The rule is asked both ways round, since the answer must not depend on which opening came
    // first.
    EXPECT_EQ(compatible({c.firstAccess, c.firstShare}, {c.secondAccess, c.secondShare}), c.allowed)
        << describe(c);
    EXPECT_EQ(compatible({c.secondAccess, c.secondShare}, {c.firstAccess, c.firstShare}), c.allowed)
        << describe(c);
    ASSERT_TRUE(file.open(c.firstAccess, c.firstShare)) << describe(c);
    TextFile second(5000);
    second.setName(path);
    EXPECT_EQ(second.open(c.secondAccess, c.secondShare), c.allowed) << describe(c);
    if (!c.allowed) {
      EXPECT_EQ(second.error().code, FileErrorCode::AccessDenied) << describe(c);
    }
    // After a refused opening this close fails too, and its result is ignored. Closing file is
    // what matters: left open, it would answer AlreadyOpen in the next round.
    second.close();
    file.close();
  }
}

// The first opening stays in this process while the probe tries the second, so a register of
// openings kept only in memory would not pass.
TEST_F(TextFileTest, ShareModesHoldAgainstAnotherProcess) {
  ASSERT_TRUE(file.create());
  for (const ShareCase& c : shareCases()) {
    ASSERT_TRUE(file.open(c.firstAccess, c.firstShare)) << describe(c);
    EXPECT_EQ(openElsewhere(path, c.secondAccess, c.secondShare),
              c.allowed ? FileErrorCode::None : FileErrorCode::AccessDenied)
        << describe(c);
    file.close();
  }
}

TEST_F(TextFileTest, DeniedToAllUntilClosedInThisProcessAndOthers) {
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.open(RO, DenyAll));
  TextFile second(5000);
  second.setName(path);
  EXPECT_FALSE(second.open(RO, DenyNone));
  EXPECT_EQ(second.error().code, FileErrorCode::AccessDenied);
  // Starts as true so that the check fails if the thread never stores its answer. join() comes
  // before the variable is read, which keeps the two threads from using it at once.
  bool openedOnAnotherThread = true;
  std::thread([&] {
    TextFile other(5000);
    other.setName(path);
    openedOnAnotherThread = other.open(RO, DenyNone);
  }).join();
  EXPECT_FALSE(openedOnAnotherThread);
  EXPECT_EQ(openElsewhere(path, RO, DenyNone), FileErrorCode::AccessDenied);

  ASSERT_TRUE(file.close());
  // The object that was refused can be used again without a new name. It stays open during the
  // probe, which passes because both sides read and deny nothing.
  EXPECT_TRUE(second.open(RO, DenyNone));
  EXPECT_EQ(openElsewhere(path, RO, DenyNone), FileErrorCode::None);
}

// Closing one opening must not drop what another opening of the same file
// denies, as process-wide record locks would.
TEST_F(TextFileTest, ClosingOneOpeningKeepsTheOthersShareMode) {
  ASSERT_TRUE(file.create());
  TextFile reader(5000);
  reader.setName(path);
  ASSERT_TRUE(file.open(RO, DenyWrite));
  ASSERT_TRUE(reader.open(RO, DenyWrite));
  ASSERT_TRUE(reader.close());
  EXPECT_EQ(openElsewhere(path, RW, DenyNone), FileErrorCode::AccessDenied);
  TextFile writer(5000);
  writer.setName(path);
  EXPECT_FALSE(writer.open(RW, DenyNone));
}

// Lines kept for block writes end up as the same bytes as lines written one
// by one, across the block edges and in a file left open to its object's end.
TEST_F(TextFileTest, WriteBehindGivesTheSameBytes) {
  std::vector<std::string> lines;
  // Lengths run from 0 to 96 letters plus the number, so block edges fall at varying places in a
  // line. Every third line ends in blanks that have to be clipped in both ways of writing.
  for (int i = 0; i < 3000; ++i) {
    lines.push_back(std::string(static_cast<std::size_t>(i % 97), 'a' + static_cast<char>(i % 26)) + "ñ," +
                    std::to_string(i) + (i % 3 == 0 ? "   " : ""));
  }
  lines.push_back(std::string(6000, 'z'));  // cut to the width
  // out is never closed here: leaving the function destroys it, and that has to write the lines
  // still kept before the files are compared.
  const auto write = [&](const std::string& name, bool behind) {
    TextFile out(5000);
    out.setName(name);
    ASSERT_TRUE(out.create());
    ASSERT_TRUE(out.open(RW, DenyWrite));
    out.writeBehind(behind);
    for (const std::string& line : lines) {
      out.record() = line;
      ASSERT_TRUE(out.add());
    }
  };
  write(dir.file("plain.kvx"), false);
  write(dir.file("behind.kvx"), true);
  const std::string plain = testing::readAll(dir.file("plain.kvx"));
  // Two empty files would also be equal, so the size is checked first. The 3000 lines and the last
  // one, cut to 5000 characters, make 171,576 bytes.
  EXPECT_GT(plain.size(), 150'000U);
  EXPECT_EQ(testing::readAll(dir.file("behind.kvx")), plain);
}

// The lines kept count for every later step on the open file.
TEST_F(TextFileTest, WriteBehindLinesAreThereForTheOtherSteps) {
  // The kept lines are "uno", "dos" and "tres", so bytes() must count 4 + 4 + 5 = 13, with the
  // blanks after "dos" already gone. The copy and flush steps look at the disk while the file is
  // still open.
  const std::vector<std::pair<const char*, std::function<void(TextFile&)>>> steps = {
      {"bytes", [](TextFile& f) { EXPECT_EQ(f.bytes(), 13); }},
      {"read", [](TextFile& f) {
         ASSERT_TRUE(f.set());
         EXPECT_EQ(readLines(f), (std::vector<std::string>{"uno", "dos", "tres"}));
       }},
      {"copy", [this](TextFile& f) {
         ASSERT_TRUE(f.copy(dir.file("copia.kvx")));
         EXPECT_EQ(testing::readAll(dir.file("copia.kvx")), "uno\ndos\ntres\n");
       }},
      {"flush", [this](TextFile& f) {
         ASSERT_TRUE(f.flush());
         EXPECT_EQ(testing::readAll(path), "uno\ndos\ntres\n");
       }},
      {"close", [this](TextFile& f) {
         ASSERT_TRUE(f.close());
         EXPECT_EQ(testing::readAll(path), "uno\ndos\ntres\n");
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.open(RW, DenyWrite));
    file.writeBehind(true);
    for (const char* line : {"uno", "dos  ", "tres"}) {
      file.record() = line;
      ASSERT_TRUE(file.add());
    }
    step(file);
    // The close step has already closed the file; after the others it must be closed here, because
    // create() in the next round is refused while an opening holds it.
    if (file.isOpen()) file.close();
  }
}

TEST_F(TextFileTest, AFileLeftOpenIsClosedWithItsObject) {
  ASSERT_TRUE(file.create());
  {
    TextFile scoped(5000);
    scoped.setName(path);
    ASSERT_TRUE(scoped.open(RW, DenyAll));
  }
  // DenyAll can only be granted if nothing of the scoped opening is left, neither its access nor
  // what it denied.
  EXPECT_TRUE(file.open(RW, DenyAll));
}

// The opening held here is the mildest one, reading and denying nothing, and still blocks both
// steps. A refused create() must also leave the file in place.
TEST_F(TextFileTest, RemoveAndCreateWaitUntilNoOpeningHoldsTheFile) {
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.open(RO, DenyNone));
  TextFile other(5000);
  other.setName(path);
  EXPECT_FALSE(other.remove());
  EXPECT_EQ(other.error().code, FileErrorCode::AccessDenied);
  EXPECT_FALSE(other.create());
  EXPECT_TRUE(fileExists(path));
  ASSERT_TRUE(file.close());
  EXPECT_TRUE(other.remove());
  EXPECT_FALSE(fileExists(path));
}

TEST_F(TextFileTest, CopyAndSize) {
  testing::writeAll(path, "page one\npage two\n");
  EXPECT_EQ(file.bytes(), 18);
  ASSERT_TRUE(file.copy(dir.file("copy001.wmf")));
  EXPECT_EQ(testing::readAll(dir.file("copy001.wmf")), "page one\npage two\n");
  // A copy replaces the file it is given.
  testing::writeAll(dir.file("copy002.wmf"), "a much longer earlier content of the file\n");
  ASSERT_TRUE(file.copy(dir.file("copy002.wmf")));
  EXPECT_EQ(testing::readAll(dir.file("copy002.wmf")), "page one\npage two\n");
  // Reading denied by its opener: no copy.
  TextFile holder(5000);
  holder.setName(path);
  ASSERT_TRUE(holder.open(RO, DenyAll));
  // The holder's own DenyAll doesn't stand in the way of its asking for the size; only the other
  // object's copy is refused.
  EXPECT_EQ(holder.bytes(), 18);
  EXPECT_FALSE(file.copy(dir.file("copy003.wmf")));
  EXPECT_EQ(file.error().code, FileErrorCode::AccessDenied);
}

// The frame's preparation of the "Archivo" file, step by step, errors
// ignored: an earlier run's file is replaced by the new lines.
TEST_F(TextFileTest, ArchivoPreparationReplacesAnEarlierRun) {
  testing::writeAll(path, "old 1\nold 2\n");
  file.open(RW, DenyWrite);
  file.close();
  file.remove();
  file.create();
  // create() left the file closed, so this close fails with NotOpen. The opening that follows must
  // succeed all the same.
  file.close();
  ASSERT_TRUE(file.open(RW, DenyWrite));
  file.record() = "new,";
  file.add();
  file.close();
  EXPECT_EQ(testing::readAll(path), "new,\n");
}

}  // namespace
}  // namespace velt1::report
