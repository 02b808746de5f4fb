/*
 * Answers the session's calls from public fields that a test fills beforehand, and records in
 * others what the session asked or showed. File choices are used up from the front of their
 * queues, while the other answers stay until changed. The disk-change and not-text questions also
 * run one queued action before they return.
 */
#pragma once

// A scripted editor and window for running the document session without windows.

#include "DocumentSession.h"
#include "Failures.h"

#include <deque>
#include <functional>
#include <new>
#include <optional>
#include <vector>

class FakeEditor : public DocumentEditor {
public:
    // The view points into m_text, so it must not be used after the next replacement.
    QByteArrayView documentText() const override { return m_text; }
    qint64 capacity() const override { return m_capacity; }
    void replaceText(const QByteArray& text) override {
        // Throws before anything changes, so a failed replacement leaves the text and the count as
        // they were.
        if (failReplacements)
            throw std::bad_alloc();
        m_text = text;
        ++replacements;
    }

    QByteArray m_text;
    qint64 m_capacity = 1 << 20;
    int replacements = 0;
    // Every replacement runs out of memory, as loading a huge text may.
    bool failReplacements = false;
};

class FakeWindow : public DocumentWindow {
public:
    std::optional<QByteArray> chooseFileToOpen() override { return next(openChoices); }
    std::optional<QByteArray> chooseFileToSave() override { return next(saveChoices); }
    CloseAnswer askToSaveChanges() override {
        ++questions;
        return closeAnswer;
    }
    DiskChangeAnswer askAboutDiskChange(const QByteArray& what) override {
        diskQuestions.push_back(what);
        // The question is already noted and diskAnswer not yet read, so the action can still
        // change the answer.
        whileAsking();
        return diskAnswer;
    }
    bool askToWriteNotText(const QByteArray& path, const QByteArray& kind) override {
        notTextQuestions.push_back(path + ": " + kind);
        whileAsking();
        return writeNotText;
    }
    void showNotTextNotice(const QByteArray&, const QByteArray& kind) override {
        notTextNotice = kind;
    }
    void showInPreview(const QByteArray& path) override {
        // A failed preview adds no path to shown.
        if (failPreview)
            throw EInvalidOperation("The preview could not start");
        shown.push_back(path);
    }
    void enableDocumentControls() override { enabled = true; }

    std::deque<std::optional<QByteArray>> openChoices, saveChoices;
    CloseAnswer closeAnswer = CloseAnswer::No;
    int questions = 0;
    std::vector<QByteArray> shown;
    bool enabled = false;
    // The preview cannot start, as when the browser's module cannot be loaded.
    bool failPreview = false;
    DiskChangeAnswer diskAnswer = DiskChangeAnswer::Cancel;
    std::vector<QByteArray> diskQuestions;
    bool writeNotText = false;
    std::vector<QByteArray> notTextQuestions;
    QByteArray notTextNotice;
    // What another program does while a question is open; each runs once.
    std::deque<std::function<void()>> meanwhile;

private:
    void whileAsking() {
        if (meanwhile.empty())
            return;
        // Taken off the queue before it runs, so an action that leads to another question starts
        // the next action, not itself again.
        const std::function<void()> act = std::move(meanwhile.front());
        meanwhile.pop_front();
        act();
    }

    static std::optional<QByteArray> next(std::deque<std::optional<QByteArray>>& choices) {
        // Needs a queued choice for each call: front() on an empty deque is undefined.
        std::optional<QByteArray> choice = choices.front();
        choices.pop_front();
        return choice;
    }
};
