// The page fills the whole preview at every window size: after the window is enlarged, maximised
// after New, minimised and restored, and at its default size with a long page, through several
// page changes. The page reports the size it is laid out at, which must be the preview's.

#include "MemoWidget.h"
#include "Pagequill.h"
#include "PreviewPane.h"
#include "PreviewView.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kLoadTimeout = 20000;
// A page of one colour, `rows` paragraphs long, whose title is the size of the window it is laid
// out in, as "width x height", kept up to date.
QByteArray measuredPage(int rows) {
    QByteArray page =
        "<html><head><style>html { background: #12c35a }</style></head><body>"
        "<script>function report() { document.title = innerWidth + 'x' + innerHeight; }"
        " report(); onresize = report;</script>";
    for (int row = 0; row < rows; ++row)
        page += "<p>Row</p>\r\n";
    return page + "</body></html>";
}

struct SizeCase {
    const char* name;
    // Puts the window in a state before New makes a document.
    std::function<void(TForm1&)> before;
    // Changes the window's state once the document is shown, with no page change.
    std::function<void(TForm1&)> after;
    int rows;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewSizes : public testing::TestWithParam<SizeCase> {
protected:
    QAction* item(const char* name) const {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    void changePage() { pages->setCurrentIndex(1 - pages->currentIndex()); }

    // The widget that embeds the view's window in the "Viewing" page.
    QWidget* container() const {
        for (QWidget* child : preview->findChildren<QWidget*>())
            if (child->inherits("QWindowContainer"))
                return child;
        return nullptr;
    }

    // Whether the page in `view` is laid out at the size of the whole preview.
    testing::AssertionResult fillsThePreview(QWidget* view) const {
        QWidget* embedding = container();
        if (!embedding)
            return testing::AssertionFailure() << "no container";
        const QString size =
            QStringLiteral("%1x%2").arg(embedding->width()).arg(embedding->height());
        if (QTest::qWaitFor([&] { return previewTitle(view) == size; }, kLoadTimeout))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the preview is " << size.toStdString() << ", the page is laid out at "
               << previewTitle(view).toStdString();
    }

    TForm1 form;
    MemoWidget* memo = form.findChild<MemoWidget*>(QStringLiteral("Memo1"));
    QTabWidget* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    PreviewPane* preview = form.findChild<PreviewPane*>(QStringLiteral("CppWebBrowser1"));
};

TEST_P(PreviewSizes, PageFillsThePreviewAfterEveryPageChange) {
    const SizeCase& c = GetParam();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    c.before(form);
    item("New1")->trigger();
    memo->replaceText(measuredPage(c.rows));
    for (int change = 1; change <= 8; ++change) {
        changePage();
        if (pages->currentIndex() != 1)
            continue;
        QWidget* view = previewWebView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(fillsThePreview(view)) << "page change " << change;
        if (change == 2) {
            c.after(form);
            EXPECT_TRUE(fillsThePreview(view)) << "with no page change";
        }
    }
}

void keep(TForm1&) {}

void minimiseAndRestore(TForm1& form) {
    form.showMinimized();
    (void)QTest::qWaitFor([&] { return form.isMinimized(); });
    form.showNormal();
    (void)QTest::qWaitFor([&] { return !form.isMinimized(); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewSizes,
    testing::Values(SizeCase{"Enlarged", [](TForm1& form) { form.resize(1200, 900); }, keep, 3},
                    SizeCase{"TallAndNarrow", [](TForm1& form) { form.resize(600, 900); }, keep, 3},
                    SizeCase{"NewInAMaximisedWindow", [](TForm1& form) { form.showMaximized(); },
                             keep, 3},
                    SizeCase{"MinimisedAndRestored", keep, minimiseAndRestore, 3},
                    SizeCase{"DefaultSizeLongPage", keep, keep, 300}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

} // namespace
