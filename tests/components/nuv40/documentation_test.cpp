// The documentation of a procedure: its document found in the documentation
// folder and handed to the opener, or a message saying what was looked for.
#include "components/nuv40/documentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/nuv40.h"
#include "platform/ui/scripted_user.h"
#include "support/opener_script.h"
#include "support/scripted_user.h"

namespace velt1::nuv40 {
namespace {

using test::OpenerScript;

class DocumentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_);
    opener_.settings().Update(kDocumentationSection, kDocumentationFolderKey, folder_);
  }

  void touch(const std::string& path) { OpenerScript::write(path, "documento\n"); }

  // Asks for the documentation on a procedure thread and answers the
  // message it shows; without `expectMessage` it must end without one.
  std::optional<ui::SeenMessage> ask(const std::string& file, bool expectMessage) {
    // Each call gets its own user, so one test can ask several times.
    ui::ScriptedUser user(test::failTest());
    user.start([file] { O_TRAERTF(file, "INVENTARIOS", "VELT1", "Velt1:BrwMVI"); });
    std::optional<ui::SeenMessage> seen;
    if (expectMessage) {
      seen = user.waitMessage();
      // The procedure waits on its message, so it has to be answered before finish can succeed.
      if (seen) user.answer(ui::kButtonOk);
    }
    EXPECT_TRUE(user.finish());
    return seen;
  }

  OpenerScript opener_;
  // The folder path is built from opener_, so this member must stay declared after it: members are
  // initialised in the order of their declaration.
  const std::string folder_ = opener_.file("ayuda");
};

TEST_F(DocumentationTest, TheFirstKnownExtensionFoundIsOpened) {
  const struct {
    std::vector<std::string> present;
    std::string opened;
  } cases[] = {
      {{"Velt1_BrwMVI.rtf"}, "Velt1_BrwMVI.rtf"},
      {{"Velt1_BrwMVI.docx", "Velt1_BrwMVI.txt"}, "Velt1_BrwMVI.txt"},
      {{"Velt1_BrwMVI.htm", "Velt1_BrwMVI.html"}, "Velt1_BrwMVI.html"},
      {{"Velt1_BrwMVI.pdf"}, "Velt1_BrwMVI.pdf"},
  };
  // Documents stay in the folder from one case to the next, so the order of the cases matters.
  // Each one adds a file whose extension is tried earlier than those already there: .rtf, then
  // .txt, then .html, then .pdf. In another order an older file would win.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    for (const std::string& name : c.present) touch(folder_ + "/" + name);
    // Forgetting the earlier paths lets the check below expect exactly one.
    opener_.forget();
    ask("Velt1_BrwMVI", false);
    EXPECT_EQ(opener_.opened(), std::vector<std::string>{folder_ + "/" + c.opened});
  }
}

TEST_F(DocumentationTest, WithoutADocumentTheMessageNamesWhatWasLookedFor) {
  // Neither another procedure's document, one of another extension, nor a
  // folder of the document's name counts.
  touch(folder_ + "/Velt1_BrwMVM.pdf");
  touch(folder_ + "/Velt1_BrwMVI.xls");
  std::filesystem::create_directory(folder_ + "/Velt1_BrwMVI.pdf");
  // The name is passed with two trailing blanks, and the message shows it without them.
  const std::optional<ui::SeenMessage> seen = ask("Velt1_BrwMVI  ", true);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text,
            "No se encontro la documentacion del procedimiento Velt1:BrwMVI.\n"
            "Se busco el documento Velt1_BrwMVI (.pdf, .html, .htm, .txt, .odt, .doc, .docx, .rtf) "
            "en la carpeta " + folder_ + ".");
  EXPECT_EQ(seen->caption, "Documentacion");
  EXPECT_EQ(seen->icon, ui::Icon::Information);
  EXPECT_TRUE(opener_.opened().empty());

  // Without the setting there is no folder to name, so the message changes and leaves out the list
  // of extensions.
  opener_.settings().Remove(kDocumentationSection, kDocumentationFolderKey);
  const std::optional<ui::SeenMessage> unset = ask("Velt1_BrwMVI", true);
  ASSERT_TRUE(unset);
  EXPECT_EQ(unset->text,
            "No se encontro la documentacion del procedimiento Velt1:BrwMVI.\n"
            "No hay carpeta de documentacion definida para buscar el documento Velt1_BrwMVI.");
  EXPECT_TRUE(opener_.opened().empty());
}

TEST_F(DocumentationTest, ANameThatCouldLeaveTheFolderIsRefused) {
  // Documents that such names would reach if they were followed.
  touch(opener_.file("secreto.pdf"));
  std::filesystem::create_directory(folder_ + "/sub");
  touch(folder_ + "/sub/Velt1.pdf");
  // This is the file that ".." would give once ".pdf" is added to it.
  touch(folder_ + "/..pdf");
  // The names cover a step up, a subfolder, the parent itself, an empty name and a full path. Even
  // the full path to an existing document inside the folder is refused, so a name may not contain
  // a path at all.
  const std::vector<std::string> names{"../secreto", "sub/Velt1", "..", "", folder_ + "/sub/Velt1"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::optional<ui::SeenMessage> seen = ask(name, true);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "No se encontro la documentacion del procedimiento Velt1:BrwMVI.\n"
                          "El nombre de documento \"" + name + "\" no es valido.");
  }
  EXPECT_TRUE(opener_.opened().empty());
}

TEST_F(DocumentationTest, ADocumentTheOpenerCannotOpenIsReported) {
  touch(folder_ + "/Velt1_BrwMVI.odt");
  // From here on the scripted opener ends with a failure code.
  opener_.exitWith(3);
  const std::optional<ui::SeenMessage> seen = ask("Velt1_BrwMVI", true);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, "No se pudo abrir la documentacion del procedimiento Velt1:BrwMVI.\n" + folder_ +
                            "/Velt1_BrwMVI.odt\nNo hay un programa asociado a este tipo de archivo.");
  EXPECT_EQ(seen->icon, ui::Icon::Exclamation);
  // The path was still handed over once: the failure comes from the opener, not from the search
  // for the document.
  EXPECT_EQ(opener_.opened(), std::vector<std::string>{folder_ + "/Velt1_BrwMVI.odt"});
}

}  // namespace
}  // namespace velt1::nuv40
