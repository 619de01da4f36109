#include "i18n/lookup_translatable.h"

namespace ledgrin {

TLookupTranslatable::TLookupTranslatable(TCorvaneTranslator& translator, QString section,
                                         std::function<void(const TTextLookup&)> apply)
    : FTranslator(translator), FSection(std::move(section)), FApply(std::move(apply)) {
    FTranslator.Translate(*this);
}

TLookupTranslatable::~TLookupTranslatable() {
    FTranslator.RemoveForm(*this);
}

void TLookupTranslatable::PostTranslate() {
    // A language without a file leaves the texts on screen as they are.
    if (FApply && FTranslator.IsTranslationAvailable(FTranslator.Language()))
        FApply(FTranslator.SectionLookup(FSection));
}

} // namespace ledgrin
