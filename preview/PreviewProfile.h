#pragma once

class QWebEngineProfile;

// The one browser profile that every preview's page belongs to: what the engine loads for a page
// and what it keeps. A page shows a document the way Chromium shows the same file opened from
// disk: its local resources (relative or absolute, any folder the user can read) and its web
// resources over http and https load, while its script cannot read the content of a local file
// with fetch or XMLHttpRequest. Nothing is kept on disk: no cookies, cache or storage outlive
// the program.
//
// The preview beside the editor shows text held in memory, served by LiveCopyScheme with a
// <base> of the document's folder, in a PreviewPage of this profile: the same rules hold there.
namespace PreviewProfile {

// The profile, made and set up the first time it is asked for, a child of the application.
QWebEngineProfile* shared();

} // namespace PreviewProfile
