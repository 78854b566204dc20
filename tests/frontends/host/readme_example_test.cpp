// The README's example of `velt1 run`, run as written against the
// demonstration data on both engines, and the help that points to it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engines.h"
#include "support/host_program.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VELT1_SOURCE_DIR;

std::string fileText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words after "build/velt1" of the README's line that runs a script.
std::vector<std::string> readmeRun() {
  std::istringstream readme(fileText(kSource / "README.md"));
  for (std::string line; std::getline(readme, line);) {
    const auto at = line.find("build/velt1 run ");
    if (at == std::string::npos || line.find("--script") == std::string::npos) continue;
    std::istringstream words(line.substr(at + std::string("build/velt1").size()));
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    return args;
  }
  return {};
}

class ReadmeExample : public EngineTest {};

TEST_P(ReadmeExample, RunsAsWrittenOnTheDemonstrationData) {
  const std::vector<std::string> written = readmeRun();
  ASSERT_GE(written.size(), 4u) << "no `build/velt1 run … --script` line in the README";
  // A folder of the test's own holding the checkout's examples, so that the
  // script's path leads where the README says and nothing is written into
  // the checkout.
  std::string pattern = (fs::temp_directory_path() / "velt1-readme-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  fs::create_directories(folder / "docs");
  fs::copy(kSource / "docs" / "examples", folder / "docs" / "examples", fs::copy_options::recursive);
  const HostOptions env{folder, {"VELT1_PASSWORD=Clave-demo-1", "VELT1_PWHASH=min"}, {}};
  const HostRun init = runHost({"init", "--demo", "--database", url()}, env);
  ASSERT_EQ(init.status, 0) << init.out << init.err;

  // The database is the test's own instead of velt1.db.
  std::vector<std::string> args = written;
  args.insert(args.end(), {"--database", url()});
  const HostRun r = runHost(args, env);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("\"ok\":false"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"opened\""), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(folder / "velt1.db"));
  fs::remove_all(folder);
}

VELT1_ON_BOTH_ENGINES(ReadmeExample);

TEST(HostHelp, ListsTheCommandsTheStepsAndTheProcedures) {
  const HostRun help = runHost({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command : {"init", "run", "admin", "--request", "--where", "--list"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  const HostRun steps = runHost({"run", "--help"});
  EXPECT_EQ(steps.status, 0) << steps.err;
  // Each step with an example of its own.
  for (const char* example : {R"({"window":"Movimiento de Inventarios"})", R"({"set":"?GLO:MES","value":"03"})",
                              R"({"press":"?Insert:3"})", R"({"select":"?Browse:1","row":1})", R"({"key":"Ctrl+'"})",
                              R"({"message":")", R"({"expect":"?MVI:TRANS")", R"({"rows":"?Browse:1","count":2})",
                              R"({"close":true})"}) {
    EXPECT_NE(steps.out.find(example), std::string::npos) << example;
  }
  const HostRun list = runHost({"run", "--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("VELT1:BRWMVI"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Inventarios    Movimiento de Inventarios"), std::string::npos) << list.out;
  const HostRun unknown = runHost({"bailar"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("orden desconocida: bailar"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace velt1::test
