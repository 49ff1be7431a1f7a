// Spell checking in the web views of a context, in the languages of the
// user's locale; the engine marks misspelt words in editable text and puts
// its suggestions into the context menu.
#pragma once

#include <webkit2/webkit2.h>

namespace talvo::webkitgtk {

void enable_spell_checking(WebKitWebContext* context);

}  // namespace talvo::webkitgtk
