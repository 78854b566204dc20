/*
 * Runs INIClass against a real file in a directory of its own for each test. Many checks write
 * through one manager and read through another over the same path, so the value has to come from
 * the file and not from the writer's memory. Others go around the class, reading or rewriting the
 * file directly, to see what is on disk or how a manager takes an outside change. The last ones
 * cover threads writing at once, a reader during rewrites, a failed write and a relative name.
 */
#include "platform/ui/ini_class.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace velt1::ui {
namespace {

namespace fs = std::filesystem;

class INIClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel processes apart.
    dir_ = fs::temp_directory_path() /
           ("velt1-ini-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left; a directory that does not
    // exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "VELT1.INI").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Reads the bytes as stored, without going through INIClass. A file that cannot be opened gives
  // an empty string.
  std::string fileText() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Directory order is unspecified, so comparing the result directly suits only a single expected
  // name.
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path dir_;
  std::string file_;
};

TEST_F(INIClassTest, ValuesSurviveAFreshManager) {
  // Values an INI line could easily lose: outer blanks, a line break, and the signs the format
  // itself uses. The empty one must come back as "" and not as missing. The order matters too,
  // since FetchSection is compared with the whole list.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"plain", "123"},
      {"accents", "Período ñandú ÀÉÎÕÜ"},
      {"blanks", "  dos espacios  "},
      {"empty", ""},
      {"breaks", "línea 1\nlínea 2"},
      {"signs", "a=b;c #d [e]"},
      {"sql", "SELECT * FROM PAF WHERE PAF.CNSPAF LIKE 'A%'"},
  };
  {
    INIClass ini(file_);
    for (const auto& [key, value] : values) ASSERT_EQ(ini.Update("Consultas", key, value), Level::Benign);
  }
  INIClass fresh(file_);
  for (const auto& [key, value] : values) {
    EXPECT_EQ(fresh.TryFetch("Consultas", key), value) << key;
  }
  EXPECT_EQ(fresh.FetchSection("Consultas"), values);
  EXPECT_NE(fileText().find("Período ñandú"), std::string::npos) << "stored as UTF-8 text";
}

TEST_F(INIClassTest, NamesIgnoreCaseAndUpdatesReplace) {
  INIClass ini(file_);
  ASSERT_EQ(ini.Update("Preview", "Zoom", "100"), Level::Benign);
  ASSERT_EQ(ini.Update("PREVIEW", "zoom", "75"), Level::Benign);
  EXPECT_EQ(ini.Fetch("preview", "ZOOM"), "75");
  // One entry shows that the second spelling replaced the first and did not add a key beside it.
  EXPECT_EQ(ini.FetchSection("Preview").size(), 1u);

  ASSERT_EQ(ini.Remove("Preview", "Zoom"), Level::Benign);
  EXPECT_EQ(ini.TryFetch("Preview", "Zoom"), std::nullopt);
  ASSERT_EQ(ini.Update("Otra", "a", "1"), Level::Benign);
  ASSERT_EQ(ini.RemoveSection("Otra"), Level::Benign);
  EXPECT_TRUE(INIClass(file_).FetchSection("Otra").empty());
}

TEST_F(INIClassTest, MissingFileReadsAsEmpty) {
  INIClass ini(file_);
  EXPECT_EQ(ini.Fetch("Preview", "Zoom", "100"), "100");
  EXPECT_EQ(ini.TryFetch("Preview", "Zoom"), std::nullopt);
  EXPECT_TRUE(ini.FetchSection("Preview").empty());
  // Filled with recognisable numbers to show that a failed fetch leaves them as they were.
  WindowPosition position{1, 2, 3, 4, true};
  EXPECT_FALSE(ini.FetchPosition("Preview", position));
  EXPECT_EQ(position.width, 3);
  EXPECT_FALSE(fs::exists(file_)) << "reading creates nothing";

  ASSERT_EQ(ini.Update("Preview", "Zoom", "90"), Level::Benign);
  EXPECT_TRUE(fs::exists(file_));

  // The file disappearing later also reads as empty.
  fs::remove(file_);
  EXPECT_EQ(ini.Fetch("Preview", "Zoom", "100"), "100");
}

TEST_F(INIClassTest, WindowPositionRoundTrip) {
  INIClass ini(file_);
  ASSERT_EQ(ini.UpdatePosition("Velt1:RptPAF", {10, -20, 800, 600, true}), Level::Benign);
  WindowPosition read;
  ASSERT_TRUE(INIClass(file_).FetchPosition("Velt1:RptPAF", read));
  EXPECT_EQ(read.x, 10);
  EXPECT_EQ(read.y, -20);
  EXPECT_EQ(read.width, 800);
  EXPECT_EQ(read.height, 600);
  EXPECT_TRUE(read.maximized);

  // A damaged entry leaves the caller's position alone.
  ASSERT_EQ(ini.Update("Velt1:RptPAF", "Width", "ancho"), Level::Benign);
  WindowPosition kept{1, 1, 1, 1, false};
  EXPECT_FALSE(ini.FetchPosition("Velt1:RptPAF", kept));
  EXPECT_EQ(kept.width, 1);
}

TEST_F(INIClassTest, ManagersSeeChangesMadeBesideThem) {
  INIClass first(file_);
  INIClass second(file_);
  ASSERT_EQ(first.Update("S", "k", "uno"), Level::Benign);
  EXPECT_EQ(second.Fetch("S", "k"), "uno");
  ASSERT_EQ(second.Update("S", "k", "dos"), Level::Benign);
  EXPECT_EQ(first.Fetch("S", "k"), "dos");

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next fetch.
  std::ofstream(file_, std::ios::trunc) << "[S]\nk=tres\nnueva=4\n";
  EXPECT_EQ(first.Fetch("S", "k"), "tres");
  EXPECT_EQ(first.Fetch("S", "nueva"), "4");
}

TEST_F(INIClassTest, ConcurrentUpdatesLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kUpdates = 40;
  INIClass shared(file_);
  INIClass beside(file_);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Even threads share one manager and odd threads the other, so updates compete both inside
      // one object and between two objects on the same file.
      INIClass& ini = t % 2 == 0 ? shared : beside;
      for (int i = 0; i < kUpdates; ++i) {
        // Values tell the thread and the step: thread 3 at step 7 writes 3007. Each thread has its
        // own section and also writes to a common one.
        ini.Update("Hilo" + std::to_string(t), "k" + std::to_string(i), std::to_string(t * 1000 + i));
        ini.Update("Comun", "ultimo" + std::to_string(t), std::to_string(i));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  INIClass fresh(file_);
  for (int t = 0; t < kThreads; ++t) {
    const auto section = fresh.FetchSection("Hilo" + std::to_string(t));
    ASSERT_EQ(section.size(), static_cast<std::size_t>(kUpdates)) << t;
    for (int i = 0; i < kUpdates; ++i) {
      // Only one thread writes this section, from k0 to k39, so position i must hold its i-th
      // value.
      EXPECT_EQ(section[i].second, std::to_string(t * 1000 + i));
    }
    EXPECT_EQ(fresh.Fetch("Comun", "ultimo" + std::to_string(t)), std::to_string(kUpdates - 1));
  }
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"VELT1.INI"}) << "no temporary file is left";
}

TEST_F(INIClassTest, ReadersNeverSeeAHalfWrittenFile) {
  INIClass ini(file_);
  // Long values make each write bigger, and the sections A and Z are there before the writer
  // starts on M. A cut or partly written file would lack "primero=" or the full text of "ultimo".
  const std::string padding(4000, 'x');
  ASSERT_EQ(ini.Update("A", "primero", padding), Level::Benign);
  ASSERT_EQ(ini.Update("Z", "ultimo", padding), Level::Benign);

  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) ini.Update("M", "n", std::to_string(i) + padding);
    done = true;
  });
  int snapshots = 0;
  int damaged = 0;
  while (!done) {
    // Reads the file directly, so no lock or memory inside the manager can hide an incomplete
    // file.
    const std::string text = fileText();
    if (text.find("primero=") == std::string::npos || text.find("ultimo=" + padding) == std::string::npos) {
      ++damaged;
    }
    ++snapshots;
  }
  writer.join();
  EXPECT_GT(snapshots, 0);
  EXPECT_EQ(damaged, 0);
}

TEST_F(INIClassTest, AFailedWriteKeepsTheOldValues) {
  // The parent directory is never created, so the file cannot be written.
  const std::string missingDir = (dir_ / "no-existe" / "VELT1.INI").string();
  INIClass ini(missingDir);
  EXPECT_EQ(ini.Update("S", "k", "v"), Level::Fatal);
  EXPECT_EQ(ini.TryFetch("S", "k"), std::nullopt) << "the change is not kept in memory";
}

TEST_F(INIClassTest, RelativeNameIsFixedAtConstruction) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  INIClass ini("VELT1.INI");
  // Goes back before the first write, so the file lands in dir_ only if the constructor had
  // already resolved the name. The current directory belongs to the whole process, and other tests
  // need it restored.
  fs::current_path(before);
  EXPECT_EQ(ini.FileName(), file_);
  ASSERT_EQ(ini.Update("S", "k", "v"), Level::Benign);
  EXPECT_TRUE(fs::exists(file_));
}

}  // namespace
}  // namespace velt1::ui
