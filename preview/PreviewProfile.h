#pragma once

class QWebEngineProfile;

// The one browser profile that every preview's page belongs to: what the engine loads for a page
// and what it keeps. A page shows a document the way Chromium shows the same file opened from
// disk: its local resources (relative or absolute, any folder the user can read) and its web
// resources over http and https load, while its script cannot read the content of a local file
// with fetch or XMLHttpRequest, nor reach into a local document it frames (LocalFrameScheme).
// Nothing is kept on disk: no cookies, cache or storage outlive the program.
//
// One thing differs from Chromium, and this engine allows no way round it: the engine loads the
// document's own local resources only while it counts every local file as one origin, so a local
// image that the "Viewing" page's document draws on a canvas leaves the canvas readable. (The
// engine's other ways in fail: a scheme of the program's own serves every image as same-origin,
// and a page whose local files are each an origin of their own may load none of them.) A framed
// local document's canvas, and every canvas of the side preview's copy, is tainted as in Chromium.
//
// The preview beside the editor shows text held in memory, served by LiveCopyScheme with a
// <base> of the document's folder, in a PreviewPage of this profile: the same rules hold there.
namespace PreviewProfile {

// The profile, made and set up the first time it is asked for, a child of the application.
QWebEngineProfile* shared();

} // namespace PreviewProfile
