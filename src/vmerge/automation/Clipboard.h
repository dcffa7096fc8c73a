#pragma once
// The clipboard that the spreadsheet applications of one program share, as
// the classic applications shared the system clipboard: a copy puts the
// region here for any application's paste, and its text on the system
// clipboard for other programs.

#include "vmerge/automation/RegionCopy.h"

#include <QString>

#include <functional>
#include <memory>

namespace tabrix::automation {

class Clipboard {
public:
    // Receives the text of every copy (empty for a region too large to be
    // text); the default writes the system clipboard when the program has a
    // GUI application object.
    using TextSink = std::function<void(const QString &text)>;

    explicit Clipboard(TextSink sink = systemClipboard());

    // The one clipboard of the program, used by applications by default.
    static const std::shared_ptr<Clipboard> &shared();
    static TextSink systemClipboard();

    void put(std::shared_ptr<const CopiedRegion> region);
    // The region last put, or null.
    std::shared_ptr<const CopiedRegion> region() const { return region_; }

private:
    TextSink sink_;
    std::shared_ptr<const CopiedRegion> region_;
};

} // namespace tabrix::automation
