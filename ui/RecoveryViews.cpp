#include "RecoveryViews.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton* barButton(const QString& text, QWidget& bar) {
    auto* button = new QPushButton(text, &bar);
    button->setFocusPolicy(Qt::NoFocus);
    bar.layout()->addWidget(button);
    return button;
}

QString fileName(const QByteArray& file) {
    return QFile::decodeName(file.mid(file.lastIndexOf('/') + 1));
}

} // namespace

QString copyTime(const recovery::Copy& copy) {
    return QDateTime::fromMSecsSinceEpoch(copy.time).toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString copyDocument(const recovery::Copy& copy) {
    return copy.content.path.isEmpty() ? QStringLiteral("untitled")
                                       : QFile::decodeName(copy.content.path);
}

RecoveryBar::RecoveryBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("RecoveryBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    layout->addWidget(m_text, 1);
    m_open = barButton(QStringLiteral("Open"), *this);
    m_showAll = barButton(QStringLiteral("Show all"), *this);
    m_discard = barButton(QStringLiteral("Discard"), *this);
    m_close = barButton(QStringLiteral("Close"), *this);
    connect(m_open, &QPushButton::clicked, this, [this] {
        hide();
        emit openChosen();
    });
    connect(m_showAll, &QPushButton::clicked, this, [this] {
        hide();
        emit showAllChosen();
    });
    connect(m_discard, &QPushButton::clicked, this, [this] {
        hide();
        emit discardChosen();
    });
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void RecoveryBar::offer(const recovery::Copy& copy) {
    m_text->setText(QStringLiteral("Unsaved text from %1 of %2 was kept")
                        .arg(copyTime(copy), copyDocument(copy)));
    for (QPushButton* button : {m_open, m_showAll, m_discard})
        button->show();
    m_close->hide();
    show();
}

void RecoveryBar::tell(const QString& notice) {
    m_text->setText(notice);
    for (QPushButton* button : {m_open, m_showAll, m_discard})
        button->hide();
    m_close->show();
    show();
}

RecoverTextDialog::RecoverTextDialog(const QList<recovery::Copy>& copies, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RecoverTextDialog"));
    setWindowTitle(QStringLiteral("Recover text"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Document"), QStringLiteral("First line")});
    for (const recovery::Copy& copy : copies) {
        auto* item = new QTreeWidgetItem(m_list);
        if (copy.content.hasText()) {
            item->setText(0, copyTime(copy));
            item->setText(1, copyDocument(copy));
            item->setText(2, QString::fromUtf8(recovery::firstLine(copy.content.text)));
            item->setData(0, Qt::UserRole, copy.file);
        } else {
            item->setText(0, fileName(copy.file));
            item->setText(1, QStringLiteral("could not be read and was skipped"));
            item->setFlags(Qt::NoItemFlags);
        }
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    open->setDefault(true);
    QPushButton* discard =
        buttons->addButton(QStringLiteral("Discard"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    const auto chosen = [this] {
        const QTreeWidgetItem* item = m_list->currentItem();
        return item ? item->data(0, Qt::UserRole).toByteArray() : QByteArray();
    };
    const auto enable = [=] {
        open->setEnabled(!chosen().isEmpty());
        discard->setEnabled(!chosen().isEmpty());
    };
    connect(m_list, &QTreeWidget::currentItemChanged, this, enable);
    connect(m_list, &QTreeWidget::itemDoubleClicked, open, &QPushButton::click);
    connect(open, &QPushButton::clicked, this, [this, chosen] {
        m_chosen = chosen();
        accept();
    });
    connect(discard, &QPushButton::clicked, this, [this, chosen] {
        emit discardChosen(chosen());
        delete m_list->currentItem();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->topLevelItem(row)->flags() & Qt::ItemIsEnabled) {
            m_list->setCurrentItem(m_list->topLevelItem(row));
            break;
        }
    }
    enable();
    resize(640, 320);
}
