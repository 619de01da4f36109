#include "app/mapping_rules.h"

#include "model/text.h"

#include <algorithm>

namespace ledgrin {

namespace {

// Upper case that keeps every character where it was, so a position found in
// the upper-cased text is the same position in the original ("ß" stays one
// character instead of becoming "SS").
QString UpperSameLength(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (!c.isSurrogate())
            c = c.toUpper();
    }
    return out;
}

bool HasRuleForKey(const QStringList& rules, const QString& key) {
    return std::any_of(rules.cbegin(), rules.cend(), [&](const QString& rule) {
        return RuleKey(rule).compare(key, Qt::CaseInsensitive) == 0;
    });
}

void AppendMissingKeys(QStringList& rules, const QStringList& keys) {
    for (const QString& key : keys) {
        if (!HasRuleForKey(rules, key))
            rules.append(key + QLatin1Char('='));
    }
}

// The payees and categories that can be rule keys, in case-insensitive order.
// A text holding "=" cannot: its rule line would read as another key with a
// non-empty value and rewrite unrelated payees.
QStringList SortedKeys(QStringList texts) {
    texts.removeIf([](const QString& s) { return s.isEmpty() || s.contains(QLatin1Char('=')); });
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return texts;
}

} // namespace

QString RuleKey(const QString& rule) {
    const qsizetype eq = rule.indexOf(QLatin1Char('='));
    return eq < 0 ? rule : rule.left(eq);
}

QString RuleValue(const QString& rule) {
    const qsizetype eq = rule.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : rule.mid(eq + 1);
}

QString ApplyMappingRules(const QString& text, const QStringList& rules,
                          const QString& defaultText) {
    QString result = defaultText;
    const QString upper = UpperSameLength(text);
    for (const QString& rule : rules) {
        QString key = UpperSameLength(TrimText(RuleKey(rule)));
        const QString value = RuleValue(rule);
        if (key.isEmpty() || value.isEmpty())
            continue;
        const bool starStart = key.startsWith(QLatin1Char('*'));
        const bool starEnd = key.endsWith(QLatin1Char('*'));
        if (starStart)
            key.remove(0, 1);
        if (starEnd && !key.isEmpty())
            key.chop(1);
        if (key.isEmpty())
            return value; // "*" or "**": matches everything, also an empty text
        const qsizetype pos = upper.indexOf(key);
        if (pos < 0)
            continue;
        if (starStart && starEnd)
            return value;
        if (!starStart && !starEnd) {
            QString replaced = text;
            replaced.replace(pos, key.size(), value);
            return replaced;
        }
        if (starEnd) // "AMAZON*": keep what stands before the key
            return result.left(pos) + value;
        return value + result.mid(pos + key.size()); // "*MKTP": keep what follows
    }
    return result;
}

void MappingCleanup(QStringList& rules) {
    rules.removeIf([](const QString& rule) {
        return TrimText(RuleKey(rule)).isEmpty() || RuleValue(rule).isEmpty();
    });
}

void FillPayeeCategoryMapping(TMappingRules& rules, QStringList payees, QStringList categories) {
    MappingCleanup(rules.Payee);
    MappingCleanup(rules.PayeeCategory);
    MappingCleanup(rules.Category);
    payees = SortedKeys(std::move(payees));
    categories = SortedKeys(std::move(categories));
    AppendMissingKeys(rules.PayeeCategory, payees);
    AppendMissingKeys(rules.Payee, payees);
    AppendMissingKeys(rules.Category, categories);
}

QString MapPayee(const TMappingRules& rules, const QString& payee) {
    return ApplyMappingRules(payee, rules.Payee, payee);
}

QString MapCategory(const TMappingRules& rules, const QString& payee, const QString& rawCategory) {
    const QString byPayee = ApplyMappingRules(payee, rules.PayeeCategory, rawCategory);
    return ApplyMappingRules(rawCategory, rules.Category, byPayee);
}

} // namespace ledgrin
