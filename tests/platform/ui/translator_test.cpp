/*
 * Checks a lookup table that swaps whole interface texts for their translations. Entries are
 * added, replaced, removed and cleared on one translator, and a text without an entry comes back
 * unchanged. The last test shares a translator between threads that read it while one of them adds
 * to it.
 */
#include "platform/ui/translator.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace velt1::ui {
namespace {

TEST(TranslatorTest, EmptyTableChangesNothing) {
  TranslatorClass translator;
  for (const std::string text : {"", "   ", "&Insertar", "Período", "  Cancelar "}) {
    EXPECT_EQ(translator.Translate(text), text);
  }
}

TEST(TranslatorTest, ReplacesWholeTexts) {
  TranslatorClass translator;
  translator.AddTranslation("&Insert", "&Insertar");
  translator.AddTranslation("View Record", "Ver Registro");
  translator.AddTranslation("Close", "Cerrar");
  translator.AddTranslation("Close", "Salir");  // a later entry wins

  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"&Insert", "&Insertar"},
      {"View Record", "Ver Registro"},
      {"  View Record   ", "  Ver Registro   "},  // blanks around are kept
      {"Close", "Salir"},
      {"close", "close"},                  // case as written
      {"View Record 2", "View Record 2"},  // never a part of a text
      {"Insert", "Insert"},
      {"", ""},
      {"  ", "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(translator.Translate(c.text), c.expected) << '"' << c.text << '"';

  // Close was added twice, yet one removal brings back the original text: the later entry replaced
  // Cerrar and did not hide it.
  translator.RemoveTranslation("Close");
  EXPECT_EQ(translator.Translate("Close"), "Close");
  translator.Clear();
  EXPECT_EQ(translator.Translate("&Insert"), "&Insert");
}

TEST(TranslatorTest, WindowsOfManyThreadsShareOneTable) {
  TranslatorClass translator;
  translator.AddTranslation("OK", "Aceptar");
  std::vector<std::thread> threads;
  // One slot for each thread, so the counters need no lock; they are read only after the joins.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Thread 0 grows the table by 2000 entries while all four, itself included, look up OK.
        if (t == 0) translator.AddTranslation("Texto " + std::to_string(i), "Text " + std::to_string(i));
        if (translator.Translate("OK") != "Aceptar") ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_EQ(translator.Translate("Texto 1999"), "Text 1999");
}

}  // namespace
}  // namespace velt1::ui
