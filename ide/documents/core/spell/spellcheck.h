// The spelling check of a C document: words at the walker's wanted positions go to the spell
// checker, and each misspelt one is selected and put to the spelling dialog (Replace, Ignore,
// Ignore All, Cancel).
//
// A word is a run of letters, bytes of multi-byte characters, apostrophes and digits at
// neighbouring positions; apostrophes at its ends are not part of it, and runs with a digit or
// of one character are not checked. A letter after an odd number of backslashes is an escape
// sequence's, not a word's.
#pragma once

#include <functional>
#include <memory>

#include "ide/documents/core/base/documentprompts.h"
#include "ide/documents/core/spell/spellchecker.h"
#include "ide/documents/core/source/srcparser.h"
#include "platform/result.h"

namespace qvx {

enum class SpellCheckEnd { Finished, Cancelled };

// Walks from the parser's position to the end of the text. Without a dialog a misspelt word
// ends the check as Cancel would, the word selected.
SpellCheckEnd RunSpellCheck(TSrcParser &parser, SpellChecker &checker, TSpellDialog *dialog);

// Makes the checker a spelling check uses: hunspell with the system's English dictionary
// unless a test or benchmark puts another maker here.
using TSpellCheckerMaker = std::function<Result<std::unique_ptr<SpellChecker>>()>;
TSpellCheckerMaker &SpellCheckerMaker();
Result<std::unique_ptr<SpellChecker>> MakeSystemSpellChecker();

} // namespace qvx
