#pragma once
// Puts a player's name in place of a placeholder the way the card's language writes it. French
// drops the vowel of "de" and "que" (and of "lorsque", "puisque", "jusque") before a name that
// begins with a vowel sound: "de Alex" reads "d'Alex", "que Emma" reads "qu'Emma". A name
// beginning with "h" is taken as a mute h ("d'Hugo"), one beginning with "y" before a consonant
// as a vowel ("d'Yves", but "de Yann"). Other languages take the name as it is.

#include <string>
#include <string_view>

namespace quillora::NameElision {

// `text` with every `placeholder` replaced by `name`, elided where `language` asks.
std::string FillName(std::string_view text, std::string_view placeholder, std::string_view name,
                     std::string_view language);

// Elides the end of `out` (a text up to where `name` goes) where `language` asks.
void ElideBefore(std::string& out, std::string_view name, std::string_view language);

// Whether French elides before `name`.
bool StartsWithVowelSound(std::string_view name);

}  // namespace quillora::NameElision
