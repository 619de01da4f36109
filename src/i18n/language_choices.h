#pragma once

#include "i18n/translator.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace ledgrin {

// One language a list or menu offers.
struct TLanguageItem {
    QString Caption;  // "de - Deutsch"
    QString Language; // "de"
    bool Checked = false;

    bool operator==(const TLanguageItem&) const = default;
};

// The language entries of the Language menu, as the menu is opened: for every
// locale its code with the country when a translation exists for it, else the
// plain code when one exists, else nothing; each caption once; sorted by
// caption; the current language (letter case ignored) checked.
struct TLanguageMenu {
    QList<TLanguageItem> Items;
    // "Submit selected translation": only when the current language is a file on disk.
    bool SubmitEnabled = false;
};
TLanguageMenu BuildLanguageMenu(const TCorvaneTranslator& translator,
                                const QList<QLocale>& locales);

// The translation editor's list of languages that have a translation: for
// every locale its plain code, then its code with the country, each when
// available; each caption once; sorted by caption.
QList<TLanguageItem> ExistingLanguageList(const TCorvaneTranslator& translator,
                                          const QList<QLocale>& locales);
// The editor's list of every language a new translation can be for: plain code
// and code with country of every locale; each caption once; sorted by caption.
QList<TLanguageItem> NewLanguageList(const QList<QLocale>& locales);

// Position of the item whose code is code (case ignored), or -1.
qsizetype IndexOfLanguage(const QList<TLanguageItem>& items, const QString& code);

} // namespace ledgrin
