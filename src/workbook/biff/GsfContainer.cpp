/*
 * Finds the BIFF stream inside an .xls file through libgsf, and writes a new compound file around
 * such a stream. Both ways of opening wrap their input as a GsfInput and go through openFrom,
 * which returns a GsfSource over either the whole file or the workbook stream chosen from the
 * container. The libgsf objects are held in GRef, so an exception on the way releases what was
 * already opened. Writing uses the same references, but there the objects must also be closed
 * explicitly and in order.
 */
#include "workbook/biff/GsfContainer.h"

#include "workbook/WorkbookError.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <unistd.h>

namespace tabrix::workbook::biff {

namespace {

// libgsf reports what it meets in a damaged or hostile file as "CRITICAL" and
// "WARNING" lines on standard error (domains "libgsf", "libgsf:msole", ...).
// Every such case is reported to the user by our own checks, in Chinese, so
// these lines are dropped; messages of other domains go on to GLib's usual
// handler, and fatal errors still end the process as GLib wants.
void dropGsfMessages(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer data)
{
    if (domain && std::strncmp(domain, "libgsf", 6) == 0 && !(level & G_LOG_FLAG_FATAL))
        return;
    g_log_default_handler(domain, level, message, data);
}

void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The handler applies to the whole process and goes in before gsf_init, so that messages
        // from the library's start-up are filtered too.
        g_log_set_default_handler(dropGsfMessages, nullptr);
        gsf_init();
    });
}

// Owns one reference to a GObject.
template <typename T>
struct GRef {
    T *p = nullptr;
    GRef() = default;
    // Adopts the caller's reference without adding one. An object that is also held elsewhere
    // needs g_object_ref first, as openFrom does for a bare stream.
    explicit GRef(T *object) : p(object) {}
    GRef(GRef &&o) noexcept : p(o.p) { o.p = nullptr; }
    GRef &operator=(GRef &&o) noexcept
    {
        std::swap(p, o.p);
        return *this;
    }
    GRef(const GRef &) = delete;
    GRef &operator=(const GRef &) = delete;
    ~GRef()
    {
        if (p)
            g_object_unref(p);
    }
};

// Frees the error and resets the pointer so it can be used again; with a null err it returns an
// empty text. The callers here want only this cleanup and drop the text.
std::string takeMessage(GError *&err)
{
    std::string text = err && err->message ? err->message : "";
    if (err)
        g_error_free(err);
    err = nullptr;
    return text;
}

// The library's own text (English) is not shown; `what` is ours.
std::string damagedContainer(const std::string &what)
{
    return what.empty() ? std::string("复合文档结构已损坏") : "复合文档结构已损坏（" + what + "）";
}

// A stream of a compound file, or a whole file, read through libgsf. Holds the
// container objects the stream depends on.
class GsfSource final : public ByteSource {
public:
    // size_ is taken from stream_, not from the moved-from parameter, which works because stream_
    // is declared before size_. A negative size counts as 0.
    GsfSource(GRef<GsfInput> file, GRef<GsfInfile> container, GRef<GsfInput> stream)
        : file_(std::move(file)), container_(std::move(container)), stream_(std::move(stream)),
          size_(uint64_t(std::max<gsf_off_t>(0, gsf_input_size(stream_.p))))
    {}
    uint64_t size() const override { return size_; }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t n) override
    {
        if (offset >= size_)
            return 0;
        n = size_t(std::min<uint64_t>(n, size_ - offset));
        // gsf_input_seek returns TRUE on failure.
        if (gsf_input_seek(stream_.p, gsf_off_t(offset), G_SEEK_SET))
            return 0;
        // gsf_input_read gives all n bytes or null, so a failed read is tried again in small
        // steps.
        if (!gsf_input_read(stream_.p, n, dst))
            return readSlowly(offset, dst, n);
        return n;
    }

private:
    // Reads sector by sector to deliver everything before a broken spot.
    size_t readSlowly(uint64_t offset, uint8_t *dst, size_t n)
    {
        constexpr size_t kStep = 512;
        size_t done = 0;
        while (done < n) {
            const size_t step = std::min(kStep, n - done);
            // Seeks afresh for each step instead of relying on where the last read left the
            // position. Stops at the first failure, so the result is an unbroken prefix: for n =
            // 1300 the steps are 512, 512 and 276, and a failure in the second returns 512.
            if (gsf_input_seek(stream_.p, gsf_off_t(offset + done), G_SEEK_SET)
                || !gsf_input_read(stream_.p, step, dst + done))
                break;
            done += step;
        }
        return done;
    }

    // Members are destroyed in reverse order: the stream goes before its container, and the
    // container before the file.
    GRef<GsfInput> file_;
    GRef<GsfInfile> container_;
    GRef<GsfInput> stream_;
    uint64_t size_;
};

bool hasCompoundMagic(GsfInput *input)
{
    static const uint8_t kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    uint8_t head[8] = {};
    // Input under eight bytes, or whose start cannot be read, counts as having no container, and
    // openFrom passes it on as a bare stream.
    if (gsf_input_size(input) < gsf_off_t(sizeof head) || gsf_input_seek(input, 0, G_SEEK_SET)
        || !gsf_input_read(input, sizeof head, head))
        return false;
    gsf_input_seek(input, 0, G_SEEK_SET);
    return std::equal(std::begin(head), std::end(head), std::begin(kMagic));
}

std::unique_ptr<ByteSource> openFrom(GRef<GsfInput> file, const std::string &path)
{
    if (!hasCompoundMagic(file.p)) {
        // A bare BIFF stream (Excel 2.1 to 4.0 wrote worksheets without a container).
        GRef<GsfInput> stream(GSF_INPUT(g_object_ref(file.p)));
        return std::make_unique<GsfSource>(std::move(file), GRef<GsfInfile>(), std::move(stream));
    }
    GError *err = nullptr;
    GRef<GsfInfile> container(gsf_infile_msole_new(file.p, &err));
    if (!container.p) {
        takeMessage(err);
        throw WorkbookError(WorkbookErrorKind::Damaged, path, damagedContainer({}));
    }
    takeMessage(err);

    const int count = gsf_infile_num_children(container.p);
    int workbook = -1, book = -1;
    bool encryptionInfo = false, encryptedPackage = false, word = false, powerPoint = false;
    for (int i = 0; i < count; ++i) {
        const char *name = gsf_infile_name_by_index(container.p, i);
        if (!name)
            continue;
        if (strcasecmp(name, "Workbook") == 0 && workbook < 0)
            workbook = i;
        else if (strcasecmp(name, "Book") == 0 && book < 0)
            book = i;
        else if (strcmp(name, "EncryptionInfo") == 0)
            encryptionInfo = true;
        else if (strcmp(name, "EncryptedPackage") == 0)
            encryptedPackage = true;
        else if (strcmp(name, "WordDocument") == 0)
            word = true;
        else if (strcmp(name, "PowerPoint Document") == 0)
            powerPoint = true;
    }
    // Workbook wins over Book whatever their order in the directory: with Book at index 2 and
    // Workbook at 5, 5 is chosen.
    const int chosen = workbook >= 0 ? workbook : book;
    if (chosen < 0) {
        if (encryptionInfo && encryptedPackage)
            throw WorkbookError(WorkbookErrorKind::Encrypted, path, "这是加密的 Excel 2007 及以上版本工作簿");
        if (word)
            throw WorkbookError(WorkbookErrorKind::NotAWorkbook, path, "这是 Word 文档");
        if (powerPoint)
            throw WorkbookError(WorkbookErrorKind::NotAWorkbook, path, "这是 PowerPoint 演示文稿");
        throw WorkbookError(WorkbookErrorKind::NotAWorkbook, path, "复合文档中没有工作簿数据流（Workbook 或 Book）");
    }
    GRef<GsfInput> stream(gsf_infile_child_by_index(container.p, chosen));
    if (!stream.p)
        throw WorkbookError(WorkbookErrorKind::Damaged, path, damagedContainer("无法打开工作簿数据流"));
    // libgsf can hand out a plain stream as a GsfInfile too and reports -1 children for it, so the
    // type check alone does not tell a directory.
    if (GSF_IS_INFILE(stream.p) && gsf_infile_num_children(GSF_INFILE(stream.p)) >= 0)
        throw WorkbookError(WorkbookErrorKind::NotAWorkbook, path, "工作簿数据流是一个目录");
    return std::make_unique<GsfSource>(std::move(file), std::move(container), std::move(stream));
}

} // namespace

std::unique_ptr<ByteSource> openWorkbookStream(const std::string &path)
{
    initGsf();
    GError *err = nullptr;
    GRef<GsfInput> file(gsf_input_stdio_new(path.c_str(), &err));
    if (!file.p) {
        // Copied first, because freeing the error could change errno.
        const int error = errno;
        takeMessage(err);
        throw WorkbookError(WorkbookErrorKind::CannotRead, path, systemErrorText(error));
    }
    takeMessage(err);
    return openFrom(std::move(file), path);
}

std::unique_ptr<ByteSource> openWorkbookStream(std::span<const uint8_t> bytes, const std::string &path)
{
    initGsf();
    // FALSE leaves ownership of the bytes with the caller.
    GRef<GsfInput> file(gsf_input_memory_new(bytes.data(), gsf_off_t(bytes.size()), FALSE));
    if (!file.p)
        throw WorkbookError(WorkbookErrorKind::CannotRead, path);
    return openFrom(std::move(file), path);
}

void writeCompoundWorkbook(int fd, const std::vector<std::span<const uint8_t>> &pieces, const std::string &path)
{
    initGsf();
    auto fail = [&](const std::string &what) { throw WorkbookError(WorkbookErrorKind::CannotWrite, path, what); };
    // libgsf closes the FILE it is given, so it gets a duplicate and fd stays open. The two
    // descriptors share one file offset, which the writing moves.
    const int own = dup(fd);
    if (own < 0)
        fail("无法打开临时文件");
    FILE *stream = fdopen(own, "wb");
    if (!stream) {
        close(own);
        fail("无法打开临时文件");
    }
    // keep_open = FALSE: closing the output closes `stream` (our duplicate).
    GRef<GsfOutput> sink(gsf_output_stdio_new_FILE(path.c_str(), stream, FALSE));
    if (!sink.p) {
        fclose(stream);
        fail("无法创建输出");
    }
    GRef<GsfOutfile> container(gsf_outfile_msole_new(sink.p));
    if (!container.p)
        fail("无法创建复合文档");
    GRef<GsfOutput> child(gsf_outfile_new_child(container.p, "Workbook", FALSE));
    if (!child.p)
        fail("无法创建工作簿数据流");
    for (const auto &piece : pieces) {
        // An empty span may have a null pointer, so it is not passed on.
        if (!piece.empty() && !gsf_output_write(child.p, piece.size(), piece.data()))
            fail("写入工作簿数据流失败");
    }
    // The child must close before its container, which completes the compound file's directory and
    // allocation tables on closing. All three closes are tried before the results are checked,
    // since buffered data may fail to reach the disk only here; the sink is first asked whether it
    // is already closed.
    const bool childClosed = gsf_output_close(child.p);
    const bool containerClosed = gsf_output_close(GSF_OUTPUT(container.p));
    const bool sinkClosed = gsf_output_is_closed(sink.p) || gsf_output_close(sink.p);
    if (!childClosed || !containerClosed || !sinkClosed)
        fail("写入复合文档失败（磁盘已满或无写入权限？）");
}

} // namespace tabrix::workbook::biff
