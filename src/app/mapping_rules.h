#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ledgrin {

// The user's rewrite rules for payees and categories. A rule list is an ordered
// list of "key=value" lines (the key is the text before the first "=").
//
// Key forms, after trimming and upper-casing: TEXT, TEXT*, *TEXT, *TEXT*; a key
// made only of one or two "*" matches everything. The first matching rule wins.
//
//   Text and Default "AMAZON MKTP US*123":
//     AMAZON*=Amazon      -> "Amazon"
//     *MKTP=Amazon        -> "Amazon US*123"
//     MKTP=Marketplace    -> "AMAZON Marketplace US*123"
//     XYZ=Other           -> "AMAZON MKTP US*123" (no match: Default)
//
// The one-star forms cut Default at the position the key was found in Text; for
// payee rules the two are the same text. Never throws, never reads past a text.
QString ApplyMappingRules(const QString& text, const QStringList& rules,
                          const QString& defaultText);

// The key of a rule line: the text before the first "=" (the whole line when it
// has none).
QString RuleKey(const QString& rule);
// The value of a rule line: everything after the first "=" (empty without one).
QString RuleValue(const QString& rule);

// Removes the incomplete rules (empty key after trimming, or empty value) of one
// list. The rule editor shows an empty row itself when the list ends up empty.
void MappingCleanup(QStringList& rules);

// The three rule lists the list applies to every transaction.
struct TMappingRules {
    QStringList Payee;         // payee -> payee
    QStringList PayeeCategory; // payee -> category
    QStringList Category;      // category -> category
};

// Cleans up the three lists, then appends an empty-valued rule for every payee
// (to the payee-to-category and the payee lists) and every category (to the
// category list) that has no rule with that key yet (keys compared without
// regard to case). Payees and categories are taken in case-insensitive order;
// empty ones are left out.
void FillPayeeCategoryMapping(TMappingRules& rules, QStringList payees, QStringList categories);

// The rules that can change a text: those with a key and a value. The empty rows
// a load adds for the user to fill in change nothing, and skipping them once per
// list instead of once per transaction keeps a large list quick.
TMappingRules ActiveRules(const TMappingRules& rules);
// The payee after the payee rules, with the payee itself as default.
QString MapPayee(const TMappingRules& rules, const QString& payee);
// The category after the rules: the category rules win over the payee-to-category
// rules, and rawCategory stands when neither matches.
QString MapCategory(const TMappingRules& rules, const QString& payee, const QString& rawCategory);

// The rules of one list that can change a text, each parsed once (trimmed and
// upper-cased key, stars taken off), for applying one list to many texts.
// Apply gives exactly what ApplyMappingRules gives for the list it was made of.
class TCompiledRules {
public:
    TCompiledRules() = default;
    explicit TCompiledRules(const QStringList& rules);
    bool IsEmpty() const { return FRules.empty(); }
    QString Apply(const QString& text, const QString& defaultText) const;

private:
    struct TRule {
        QString Key; // upper case, without its stars; empty matches everything
        QString Value;
        bool StarStart = false;
        bool StarEnd = false;
    };
    std::vector<TRule> FRules;
};

// The three lists compiled.
struct TCompiledMappingRules {
    explicit TCompiledMappingRules(const TMappingRules& rules)
        : Payee(rules.Payee), PayeeCategory(rules.PayeeCategory), Category(rules.Category) {}
    TCompiledRules Payee;
    TCompiledRules PayeeCategory;
    TCompiledRules Category;
};

// MapPayee and MapCategory with compiled rules.
QString MapPayee(const TCompiledMappingRules& rules, const QString& payee);
QString MapCategory(const TCompiledMappingRules& rules, const QString& payee,
                    const QString& rawCategory);

} // namespace ledgrin
