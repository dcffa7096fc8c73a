/*
 * Hands each copied region's text to a sink and then keeps the region itself, which later pastes
 * read instead of the text.
 */
#include "vmerge/automation/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tabrix::automation {

Clipboard::Clipboard(TextSink sink) : sink_(std::move(sink))
{}

const std::shared_ptr<Clipboard> &Clipboard::shared()
{
    static const std::shared_ptr<Clipboard> clipboard = std::make_shared<Clipboard>();
    return clipboard;
}

Clipboard::TextSink Clipboard::systemClipboard()
{
    // The application object is looked up at each call, so the sink may be created before it
    // exists.
    return [](const QString &text) {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
            QGuiApplication::clipboard()->setText(text);
    };
}

// A null region clears the kept one without calling the sink.
void Clipboard::put(std::shared_ptr<const CopiedRegion> region)
{
    if (sink_ && region) // too large a region leaves no stale text behind
        sink_(QString::fromStdString(regionText(*region).value_or(std::string())));
    region_ = std::move(region);
}

} // namespace tabrix::automation
