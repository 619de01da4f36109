#pragma once

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace ledgrin {

class ZipArchive;

// Pieces of the Open Packaging Conventions that a workbook reader needs: parts
// read as XML, their relationships, and element and attribute names compared by
// local name, since writers choose their own namespace prefixes ("x:row").
namespace xlsx {

struct Relationship {
    QString id;
    QString type; // the full type URI; compare its end with TypeIs()
    QString part; // the target resolved to a part name ("xl/worksheets/sheet1.xml")
};

// Parses a small part (workbook, relationships, styles) whole. Entities of a
// document type declaration are never expanded; a part that carries one is
// refused. False, with `error` set, when the part is missing, not well-formed, or
// beyond kMaxSmallPartSize or kMaxSmallPartMarkup (xlsx_limits.h).
bool ReadXmlPart(ZipArchive& zip, const QString& part, pugi::xml_document& doc, QString& error);

// The relationships of `part` ("" for the package itself); empty when it has none.
// External targets are left out.
std::vector<Relationship> ReadRelationships(ZipArchive& zip, const QString& part);

// True when the relationship type URI ends in "/" + `name` ("officeDocument").
bool TypeIs(const Relationship& relationship, const char* name);

// `target` of a relationship of `sourcePart`, as a part name without leading '/'.
QString ResolveTarget(const QString& sourcePart, const QString& target);

bool IsNamed(const pugi::xml_node& node, const char* localName);
pugi::xml_node Child(const pugi::xml_node& node, const char* localName);
// The attribute of that local name; prefixed names count ("r:id" for "id").
pugi::xml_attribute Attribute(const pugi::xml_node& node, const char* localName);
// All character data directly inside `node`.
std::string Text(const pugi::xml_node& node);

} // namespace xlsx
} // namespace ledgrin
