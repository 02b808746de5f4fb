#pragma once

#include <functional>

class QKeyEvent;
class QWebEngineView;
class QWidget;

// A browser view shown as a window of its own, embedded in a widget of the main window: its
// OpenGL drawing then leaves the main window's own window alone. The embedding hides the view
// from the rest of the window, which neither sends it keys nor finds it among its widgets; what
// the window needs of it goes through here.
namespace EmbeddedView {

// Embeds `view`, whose window must exist, in a new child of `parent`, and returns that child.
// Screen readers find the view, and with it the page's own tree, as that child's content while
// `shown` holds (always when it is empty).
QWidget* embed(QWebEngineView& view, QWidget* parent, std::function<bool()> shown = {});

// Hands `event`, a key pressed or released in a widget of the main window, to the page that
// `view` shows.
void sendKey(QWebEngineView& view, const QKeyEvent& event);

} // namespace EmbeddedView
