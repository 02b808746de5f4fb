#pragma once

#include <QByteArray>

// The HTML elements and attributes that the markup check knows, and those that are obsolete.

// Whether `name` is an HTML element, current or obsolete.
bool isKnownElement(const QByteArray& name);

// Whether the attribute may stand on the element (current or obsolete).
bool isKnownAttribute(const QByteArray& element, const QByteArray& attribute);

// What to use instead of an obsolete element ("CSS", "the “abbr” element"); null when current.
const char* obsoleteElementReplacement(const QByteArray& name);

// Whether the attribute on the element is obsolete (presentational attributes and the like).
bool isObsoleteAttribute(const QByteArray& element, const QByteArray& attribute);
