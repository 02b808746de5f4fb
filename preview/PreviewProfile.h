#pragma once

class QWebEngineProfile;

// The one browser profile that every preview's page belongs to: what the engine loads for a page
// and what it keeps. A page shows a document the way Chromium shows the same file opened from
// disk: its local resources (relative or absolute, any folder the user can read) and its web
// resources over http and https load, while its script cannot read the content of a local file
// with fetch or XMLHttpRequest. Nothing is kept on disk: no cookies, cache or storage outlive
// the program.
//
// A preview that shows text it holds in memory rather than a file gets the same rules by giving
// a PreviewPage that text with the document's file URL as its base:
//     page->setContent(bytes, "text/html", QUrl::fromLocalFile(documentPath));
// Relative URLs then resolve against the document's folder, as for the file itself. (setContent
// takes at most 2 MB; larger text must be shown from a file.)
namespace PreviewProfile {

// The profile, made and set up the first time it is asked for, a child of the application.
QWebEngineProfile* shared();

} // namespace PreviewProfile
