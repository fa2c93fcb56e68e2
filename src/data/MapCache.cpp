#include "MapCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace tolvar {

namespace {

constexpr int DIGEST_SIZE = 32;

bool InRange(int value, int lo, int hi) {
    return value >= lo && value <= hi;
}

bool IsKeptNumber(int mapNumber) {
    return InRange(mapNumber, 1, MAX_MAPS);
}

// The whole file under a temporary name, then renamed over `path`: readers
// see the old file or the new one, never a part.
bool WriteWhole(const QString& path, const QByteArray& bytes) {
    // The temporary file lies beside the target, so the rename stays within one folder. On an
    // early return it is still set to auto-remove and disappears with this object.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // Flushing before the rename brings out errors of buffered writes, such as a full disk, while
    // the old file is still in place.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error)
        return false;
    file.setAutoRemove(false); // it has the final name now
    return true;
}

QString SumPath(const QString& mapPath) {
    QString path = mapPath;
    path.chop(4); // ".map"
    return path + QStringLiteral(".sum");
}

} // namespace

bool IsPossibleMap(const MapRecord& m) {
    return m.Shop <= MAX_SHOPS;
}

QByteArray MapCacheDigest(int mapNumber, const QByteArray& fileBytes) {
    char number[4];
    // The map number is hashed ahead of the contents, so a pair of files copied to another map's
    // name does not match. The fixed byte order gives the same digest on every machine: map 5 goes
    // in as 05 00 00 00.
    qToLittleEndian<std::int32_t>(mapNumber, number);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(number, 4));
    hash.addData(fileBytes);
    return hash.result();
}

bool DecodeCachedMap(int mapNumber, const QByteArray& fileBytes, const QByteArray& digest,
                     MapRecord& map) {
    if (digest.size() != DIGEST_SIZE || fileBytes.size() != MAP_FILE_SIZE ||
        digest != MapCacheDigest(mapNumber, fileBytes))
        return false;
    // Decoded into a local record, so the caller's map is untouched when a check fails.
    MapRecord m;
    if (!DecodeMapFile(fileBytes, m) || !IsPossibleMap(m))
        return false;
    map = m;
    return true;
}

// Writes map files now or from a thread of its own; see MapCache.
class MapCache::Writer {
public:
    Writer(QString mapsDir, WriteMode mode) : mapsDir_(std::move(mapsDir)), mode_(mode) {}

    ~Writer() {
        if (!thread_.joinable())
            return;
        {
            // Setting the flag under the lock keeps the thread from missing it between testing its
            // wait condition and going to sleep.
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join(); // after the queue has drained
    }

    bool save(int mapNumber, QByteArray bytes) {
        if (mode_ == KeepInMemory) {
            queue_[mapNumber] = std::move(bytes);
            return true;
        }
        if (mode_ == WriteNow) {
            const bool ok = write(mapNumber, bytes);
            failed_ = failed_ || !ok;
            return ok;
        }
        // The thread starts with the first map received, not with the client:
        // nothing before the first window waits for it.
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        {
            const std::lock_guard lock(mutex_);
            // A newer save replaces one still waiting for the same map: two quick saves of map 7
            // can end in one write, of the second. The true returned below means queued, not
            // written; a failed write shows up in flush.
            queue_[mapNumber] = std::move(bytes);
        }
        wake_.notify_one();
        return true;
    }

    // The bytes of a save not yet on disk: waiting or being written.
    std::optional<QByteArray> queued(int mapNumber) const {
        if (mode_ == WriteNow)
            return std::nullopt;
        const std::lock_guard lock(mutex_);
        // The queue is searched before the write in progress, because a save waiting there is the
        // newer of the two.
        if (const auto it = queue_.find(mapNumber); it != queue_.end())
            return it->second;
        if (writingNumber_ == mapNumber)
            return writingBytes_;
        return std::nullopt;
    }

    bool flush() {
        if (mode_ == KeepInMemory)
            return true;
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: the last save leaves it before its write begins, so
        // writingNumber_ must be 0 as well.
        drained_.wait(lock, [this] { return queue_.empty() && writingNumber_ == 0; });
        // Reading the failure also resets it, so a failed write is reported by one flush and not
        // by those after it.
        return !std::exchange(failed_, false);
    }

    QString mapPath(int mapNumber) const { return QDir(mapsDir_).filePath(MapFileName(mapNumber)); }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Stopping alone does not end the loop; saves still waiting are written first.
            if (queue_.empty())
                return; // stopping, and everything is written
            const auto next = queue_.begin();
            writingNumber_ = next->first;
            writingBytes_ = std::move(next->second);
            queue_.erase(next);
            // The disk write runs unlocked so that callers can save and load meanwhile. Only this
            // thread changes writingBytes_, and it does so under the lock, so reading it here
            // needs none.
            lock.unlock();
            const bool ok = write(writingNumber_, writingBytes_);
            lock.lock();
            failed_ = failed_ || !ok;
            writingNumber_ = 0;
            writingBytes_.clear();
            if (queue_.empty())
                drained_.notify_all();
        }
    }

    // The map file, then its digest: a crash between the two leaves a pair
    // that does not match, which reads as absent.
    bool write(int mapNumber, const QByteArray& bytes) {
        const QString path = mapPath(mapNumber);
        // The folder is made once, and again only if it has gone since.
        if (!folderMade_)
            folderMade_ = QDir().mkpath(mapsDir_);
        if (!WriteWhole(path, bytes)) {
            // A failure with the folder present has another cause and is final. If the folder has
            // gone, it is made again and the write is tried once more.
            if (QFileInfo(mapsDir_).isDir() || !QDir().mkpath(mapsDir_) || !WriteWhole(path, bytes))
                return false;
        }
        return WriteWhole(SumPath(path), MapCacheDigest(mapNumber, bytes));
    }

    const QString mapsDir_;
    const WriteMode mode_;
    bool folderMade_ = false; // only the writing thread touches it
    // Guards the queue, the write in progress and both flags once the thread is running.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::map<int, QByteArray> queue_; // at most one waiting save per map, or all kept in memory
    int writingNumber_ = 0;           // 0: none (map numbers start at 1)
    QByteArray writingBytes_;
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_;
};

// The folder is built from cacheDir_, as the parameter has been moved from; cacheDir_ must
// therefore be declared before writer_.
MapCache::MapCache(QString cacheDir, WriteMode mode)
    : cacheDir_(std::move(cacheDir)),
      writer_(std::make_unique<Writer>(QDir(cacheDir_).filePath(QStringLiteral("maps")), mode)) {}

// Defined here, where Writer is a complete type. Destroying it waits for the queued saves to be
// written.
MapCache::~MapCache() = default;

QString MapCache::MapFilePath(int mapNumber) const {
    return writer_->mapPath(mapNumber);
}

bool MapCache::HasMap(int mapNumber) const {
    if (!IsKeptNumber(mapNumber))
        return false;
    if (writer_->queued(mapNumber))
        return true;
    const QFileInfo info(MapFilePath(mapNumber));
    // Only the size is compared, so LoadMapCache can still refuse a map reported here, for example
    // on a wrong digest.
    return info.isFile() && info.size() == MAP_FILE_SIZE;
}

bool MapCache::SaveMapCache(int mapNumber, const MapRecord& map) const {
    if (!IsKeptNumber(mapNumber))
        return false;
    return writer_->save(mapNumber, EncodeMapFile(map));
}

bool MapCache::LoadMapCache(int mapNumber, MapRecord& map) const {
    if (!IsKeptNumber(mapNumber))
        return false;
    // Queued bytes have no digest file yet, so one is computed on the spot; the size and range
    // checks still apply.
    if (const std::optional<QByteArray> bytes = writer_->queued(mapNumber))
        return DecodeCachedMap(mapNumber, *bytes, MapCacheDigest(mapNumber, *bytes), map);
    const QString path = MapFilePath(mapNumber);
    QFile file(path);
    QFile sum(SumPath(path));
    if (!file.open(QIODevice::ReadOnly) || !sum.open(QIODevice::ReadOnly))
        return false;
    // Asking for one byte more than expected exposes an overlong file without reading it all: a
    // digest file of 40 bytes yields 33, which is not 32.
    return DecodeCachedMap(mapNumber, file.read(MAP_FILE_SIZE + 1), sum.read(DIGEST_SIZE + 1), map);
}

bool MapCache::Flush() const {
    return writer_->flush();
}

// Backslashes count as separators, so "a\b.txt" under "/data" is looked up as "/data/a/b.txt";
// with raw set, baseDir is ignored. A folder of that name gives false.
bool FileExists(const QString& name, bool raw, const QString& baseDir) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!raw)
        path = baseDir + QLatin1Char('/') + path;
    return QFileInfo(QDir::cleanPath(path)).isFile();
}

} // namespace tolvar
