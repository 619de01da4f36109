/*
 * Helpers for reading the XML parts of an Open Packaging package held in a ZipArchive. ReadXmlPart
 * loads a small part whole under size and tag limits and refuses document type declarations.
 * ReadRelationships reads a part's .rels file through ReadXmlPart and turns each internal
 * relationship's target into a part name with ResolveTarget. IsNamed, Child and Attribute compare
 * names by the part after any prefix, so callers can walk a tree whatever prefixes its writer
 * chose.
 */
#include "reading/workbooks/xlsx_package.h"

#include "reading/workbooks/xlsx_limits.h"
#include "zip/zip_archive.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace ledgrin::xlsx {

namespace {

// Turns "r:id" into "id"; a name without a colon is returned whole.
const char* LocalName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

} // namespace

// The fast path still checks the node type, so a non-element with a matching name is not taken.
bool IsNamed(const pugi::xml_node& node, const char* localName) {
    const char* name = node.name();
    // Unprefixed names, the common case, need no search for a colon.
    if (std::strcmp(name, localName) == 0)
        return node.type() == pugi::node_element;
    // Only the text after the first colon is compared, so "x:row" matches "row".
    const char* colon = std::strchr(name, ':');
    return colon && std::strcmp(colon + 1, localName) == 0 && node.type() == pugi::node_element;
}

// Returns the first match only. When nothing matches it returns a null node, so chained calls such
// as Child(Child(a, "b"), "c") need no checks in between.
pugi::xml_node Child(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (IsNamed(child, localName))
            return child;
    return pugi::xml_node();
}

pugi::xml_attribute Attribute(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(LocalName(a.name()), localName) == 0)
            return a;
    return pugi::xml_attribute();
}

// Only direct children count; text inside nested elements, such as rich-text runs, is left out.
std::string Text(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

bool ReadXmlPart(ZipArchive& zip, const QString& part, pugi::xml_document& doc, QString& error) {
    const ZipEntry* entry = zip.Find(part);
    if (!entry) {
        error = QStringLiteral("The workbook has no part %1").arg(part);
        return false;
    }
    QByteArray bytes;
    qsizetype markup = 0;
    QString limit;
    // Each chunk is checked before it is appended, so the buffer never grows past
    // kMaxSmallPartSize. Returning false stops the stream, and `limit` then tells a broken limit
    // apart from a zip error below.
    const bool ok = zip.StreamEntry(*entry, [&](const char* data, qsizetype size) {
        // Every element costs a '<': counting them bounds the tree before it is built.
        markup += std::count(data, data + size, '<');
        if (bytes.size() + size > kMaxSmallPartSize)
            limit = QStringLiteral("it is larger than %1 MiB").arg(kMaxSmallPartSize / 1048576);
        else if (markup > kMaxSmallPartMarkup)
            limit = QStringLiteral("it holds more than %1 tags").arg(kMaxSmallPartMarkup);
        else
            bytes.append(data, size);
        return limit.isEmpty();
    });
    if (!ok) {
        error =
            limit.isEmpty()
                ? zip.ErrorText()
                : QStringLiteral("The workbook part %1 is too large to read: %2").arg(part, limit);
        return false;
    }
    // parse_doctype keeps a declaration as a node, so it can be refused; its
    // entities are never expanded either way.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                        pugi::parse_default | pugi::parse_doctype);
    if (!result) {
        error = QStringLiteral("The workbook part %1 is damaged: %2")
                    .arg(part, QString::fromUtf8(result.description()));
        return false;
    }
    // Only top-level nodes are searched, since a declaration can only come before the root
    // element.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_doctype) {
            error = QStringLiteral("The workbook part %1 is damaged: Document type declarations "
                                   "are not allowed")
                        .arg(part);
            return false;
        }
    return true;
}

// From "xl/workbook.xml", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". From
// "xl/worksheets/sheet1.xml", "../media/a.png" gives "xl/media/a.png". "/xl/styles.xml" gives
// "xl/styles.xml".
QString ResolveTarget(const QString& sourcePart, const QString& target) {
    QString path = target;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/'))) {
        const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
        path = sourcePart.left(slash + 1) + path;
    }
    QStringList kept;
    // A ".." at the top level is dropped rather than leaving the package, and empty segments from
    // "//" vanish.
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            kept.isEmpty() ? void() : kept.removeLast();
        else if (segment != QLatin1String("."))
            kept.append(segment);
    }
    return kept.join(QLatin1Char('/'));
}

std::vector<Relationship> ReadRelationships(ZipArchive& zip, const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels". For the package itself ("") it
    // is "_rels/.rels", since slash is then -1.
    const QString relsPart =
        part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + ".rels";
    std::vector<Relationship> relationships;
    pugi::xml_document doc;
    QString ignored;
    // A missing or unreadable .rels part means no relationships, not a failure.
    if (!ReadXmlPart(zip, relsPart, doc, ignored))
        return relationships;
    for (pugi::xml_node node : Child(doc, "Relationships").children()) {
        // Unlike the helpers above, these attribute names are matched exactly, with no prefix
        // stripped.
        if (!IsNamed(node, "Relationship") ||
            std::strcmp(node.attribute("TargetMode").as_string(), "External") == 0)
            continue;
        relationships.push_back(
            {QString::fromUtf8(node.attribute("Id").as_string()),
             QString::fromUtf8(node.attribute("Type").as_string()),
             ResolveTarget(part, QString::fromUtf8(node.attribute("Target").as_string()))});
    }
    return relationships;
}

// The leading '/' means the whole last segment must equal the name, so a type ending in
// "/xworksheet" does not match "worksheet".
bool TypeIs(const Relationship& relationship, const char* name) {
    return relationship.type.endsWith(QLatin1Char('/') + QLatin1String(name));
}

} // namespace ledgrin::xlsx
