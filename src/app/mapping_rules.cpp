#include "app/mapping_rules.h"

#include "model/text.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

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

// Appends "key=" for every key (in order) that no rule has yet, keys compared
// without regard to case. Linear in rules and keys: a statement brings
// thousands of distinct payees.
void AppendMissingKeys(QStringList& rules, const QStringList& keys) {
    QSet<QString> known;
    known.reserve(rules.size() + keys.size());
    for (const QString& rule : rules)
        known.insert(RuleKey(rule).toCaseFolded());
    for (const QString& key : keys) {
        if (!known.contains(key.toCaseFolded())) {
            known.insert(key.toCaseFolded());
            rules.append(key + QLatin1Char('='));
        }
    }
}

// The payees and categories that can be rule keys, in case-insensitive order,
// each once (its first spelling). A text holding "=" cannot be a key: its rule
// line would read as another key with a value and rewrite unrelated payees.
QStringList SortedKeys(const QStringList& texts) {
    std::vector<std::pair<QString, QString>> keys; // (case-folded, as written)
    keys.reserve(size_t(texts.size()));
    QSet<QString> seen;
    for (const QString& text : texts) {
        if (text.isEmpty() || text.contains(QLatin1Char('=')))
            continue;
        QString folded = text.toCaseFolded();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        keys.emplace_back(std::move(folded), text);
    }
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    out.reserve(qsizetype(keys.size()));
    for (auto& key : keys)
        out.append(std::move(key.second));
    return out;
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
    if (rules.isEmpty())
        return defaultText;
    QString result = defaultText;
    QString upper; // made when a rule is first compared: most lists are empty
    bool upperMade = false;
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
        if (!upperMade) {
            upper = UpperSameLength(text);
            upperMade = true;
        }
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
    payees = SortedKeys(payees);
    categories = SortedKeys(categories);
    AppendMissingKeys(rules.PayeeCategory, payees);
    AppendMissingKeys(rules.Payee, payees);
    AppendMissingKeys(rules.Category, categories);
}

TMappingRules ActiveRules(const TMappingRules& rules) {
    const auto active = [](const QStringList& list) {
        QStringList out;
        for (const QString& rule : list)
            if (!TrimText(RuleKey(rule)).isEmpty() && !RuleValue(rule).isEmpty())
                out.append(rule);
        return out;
    };
    return {active(rules.Payee), active(rules.PayeeCategory), active(rules.Category)};
}

TCompiledRules::TCompiledRules(const QStringList& rules) {
    for (const QString& rule : rules) {
        // Most rows of a list are a load's payees without output yet: passed
        // over before anything is copied.
        const qsizetype eq = rule.indexOf(QLatin1Char('='));
        if (eq < 0 || eq + 1 == rule.size())
            continue;
        TRule compiled;
        compiled.Key = UpperSameLength(TrimText(rule.left(eq)));
        compiled.Value = rule.mid(eq + 1);
        if (compiled.Key.isEmpty())
            continue;
        compiled.StarStart = compiled.Key.startsWith(QLatin1Char('*'));
        compiled.StarEnd = compiled.Key.endsWith(QLatin1Char('*'));
        if (compiled.StarStart)
            compiled.Key.remove(0, 1);
        if (compiled.StarEnd && !compiled.Key.isEmpty())
            compiled.Key.chop(1);
        const bool matchesAll = compiled.Key.isEmpty();
        FRules.push_back(std::move(compiled));
        if (matchesAll)
            break; // no later rule is ever reached
    }
}

QString TCompiledRules::Apply(const QString& text, const QString& defaultText) const {
    if (FRules.empty())
        return defaultText;
    QString upper;
    bool upperMade = false;
    for (const TRule& rule : FRules) {
        if (rule.Key.isEmpty())
            return rule.Value;
        if (!upperMade) {
            upper = UpperSameLength(text);
            upperMade = true;
        }
        const qsizetype pos = upper.indexOf(rule.Key);
        if (pos < 0)
            continue;
        if (rule.StarStart && rule.StarEnd)
            return rule.Value;
        if (!rule.StarStart && !rule.StarEnd) {
            QString replaced = text;
            replaced.replace(pos, rule.Key.size(), rule.Value);
            return replaced;
        }
        if (rule.StarEnd)
            return defaultText.left(pos) + rule.Value;
        return rule.Value + defaultText.mid(pos + rule.Key.size());
    }
    return defaultText;
}

QString MapPayee(const TCompiledMappingRules& rules, const QString& payee) {
    return rules.Payee.Apply(payee, payee);
}

QString MapCategory(const TCompiledMappingRules& rules, const QString& payee,
                    const QString& rawCategory) {
    const QString byPayee = rules.PayeeCategory.Apply(payee, rawCategory);
    return rules.Category.Apply(rawCategory, byPayee);
}

QString MapPayee(const TMappingRules& rules, const QString& payee) {
    return ApplyMappingRules(payee, rules.Payee, payee);
}

QString MapCategory(const TMappingRules& rules, const QString& payee, const QString& rawCategory) {
    const QString byPayee = ApplyMappingRules(payee, rules.PayeeCategory, rawCategory);
    return ApplyMappingRules(rawCategory, rules.Category, byPayee);
}

} // namespace ledgrin
