#pragma once

#include <QByteArray>
#include <QUrl>

// The address schemes through which the preview serves what is not a file of its own address: the
// side preview's copies and framed local documents.

// Makes the scheme `name` known to the engine, once; must run before the engine starts. Its
// addresses have hosts, and an origin per host; like a local document, its pages may load local
// files, each of which stays an origin of its own.
void registerOwnScheme(const QByteArray& name);

// Whether `url` is an address of the scheme `name`.
bool hasScheme(const QUrl& url, const QByteArray& name);
