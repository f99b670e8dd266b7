#include "text/texts.h"

namespace kelva {
namespace {

constexpr std::string_view kEnglish[] = {
#define KELVA_TEXT(id, text) std::string_view(text, sizeof(text) - 1),
#include "text/english/all.inc"
#undef KELVA_TEXT
};
static_assert(sizeof(kEnglish) / sizeof(kEnglish[0]) == static_cast<std::size_t>(Tx::Count),
              "every text identifier has an English text");

}  // namespace

#if defined(KELVA_EDITION_english)
std::string_view Text(Tx id) { return kEnglish[static_cast<std::size_t>(id)]; }
#endif

}  // namespace kelva
