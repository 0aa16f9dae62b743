#include "game/name_elision.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

// French elides "de", "que" and the words ending in "que" before a name with a vowel sound,
// and nothing else; other languages take the name as it is.
TEST(NameElisionTest, FrenchElidesBeforeVowelSoundsOnly) {
  const struct {
    const char* language;
    const char* text;
    const char* name;
    const char* expected;
  } cases[] = {
      {"French", "le plat préféré de {Player2}", "Emma", "le plat préféré d'Emma"},
      {"French", "pendant que {Player2} compte", "Alex", "pendant qu'Alex compte"},
      {"French", "De {Player2} ou de {Player2} ?", "Inès", "D'Inès ou d'Inès ?"},
      {"French", "Que {Player2} choisisse", "Ulysse", "Qu'Ulysse choisisse"},
      {"French", "lorsque {Player2} rit, puisque {Player2} ment", "Oscar",
       "lorsqu'Oscar rit, puisqu'Oscar ment"},
      {"French", "jusque {Player2}", "Yves", "jusqu'Yves"},
      {"French", "le tour de {Player2}", "Élodie", "le tour d'Élodie"},
      {"French", "le tour de {Player2}", "élise", "le tour d'élise"},
      {"French", "la main de {Player2}", "Hugo", "la main d'Hugo"},
      // Consonants, a consonant "y", names that are not words: as written.
      {"French", "le plat préféré de {Player2}", "Camille", "le plat préféré de Camille"},
      {"French", "le tour de {Player2}", "Yann", "le tour de Yann"},
      {"French", "le tour de {Player2}", "42", "le tour de 42"},
      {"French", "le tour de {Player2}", "", "le tour de "},
      // Only whole words elide, and only with one space before the name.
      {"French", "le monde {Player2}", "Alex", "le monde Alex"},
      {"French", "presque {Player2}", "Alex", "presque Alex"},
      {"French", "de  {Player2}", "Alex", "de  Alex"},
      {"French", "de\n{Player2}", "Alex", "de\nAlex"},
      {"French", "{Player2} de", "Alex", "Alex de"},
      // Other languages keep the vowel.
      {"Spanish", "la comida favorita de {Player2}", "Ana", "la comida favorita de Ana"},
      {"English", "que {Player2}", "Alex", "que Alex"},
      {"Italian", "il piatto preferito di {Player2}", "Elena", "il piatto preferito di Elena"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameElision::FillName(c.text, "{Player2}", c.name, c.language), c.expected)
        << c.language << ": " << c.text << " / " << c.name;
  }
}

}  // namespace
}  // namespace quillora
