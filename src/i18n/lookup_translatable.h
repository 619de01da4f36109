#pragma once

#include "i18n/translator.h"

#include <functional>

namespace ledgrin {

// Lets a window that applies all its texts through one lookup take part in
// translation: on every pass, and so on every change of language, apply is
// called with a lookup over the window's section (keys the file lacks give
// their English text). A language without any file calls nothing, so the
// texts on screen stay. Registered on construction,
// removed on destruction; keep it as a member of the window.
//
//   TLookupTranslatable texts{Translator(), "TfmMain",
//                             [this](const TTextLookup& lookup) { ApplyTexts(lookup); }};
class TLookupTranslatable : public ITranslatable {
public:
    TLookupTranslatable(TCorvaneTranslator& translator, QString section,
                        std::function<void(const TTextLookup&)> apply);
    ~TLookupTranslatable() override;
    TLookupTranslatable(const TLookupTranslatable&) = delete;
    TLookupTranslatable& operator=(const TLookupTranslatable&) = delete;

    void Translate(quint16, const QString&) override {} // the lookup carries every pair
    QString GetTranslateSectionName() const override { return FSection; }
    void PostTranslate() override;

private:
    TCorvaneTranslator& FTranslator;
    QString FSection;
    std::function<void(const TTextLookup&)> FApply;
};

} // namespace ledgrin
