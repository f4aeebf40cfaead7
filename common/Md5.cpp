/*
 * Computes MD5 digests as lower-case hex through OpenSSL's EVP interface, either for a string in
 * one update or for a file read in 1 MiB blocks. Md5Digest carries a sticky success flag, so any
 * library failure along the way turns the final result into empty text instead of a wrong digest.
 * FileDescriptor closes the opened file on every return path.
 */
#include "common/Md5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// Large enough that system calls cost nothing next to the digest, small enough to stay in cache.
constexpr std::size_t kFileBlockSize = 1024 * 1024;

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

class Md5Digest {
public:
    Md5Digest() : m_context(EVP_MD_CTX_new()) {
        // False when allocation or initialisation failed; every later step then does nothing.
        m_ok = m_context && EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr) == 1;
    }

    void Update(const void* data, std::size_t size) {
        m_ok = m_ok && EVP_DigestUpdate(m_context.get(), data, size) == 1;
    }

    // The lower-case hexadecimal digest; empty when the library failed.
    std::string FinishHex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!m_ok || EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1) {
            return std::string();
        }
        static const char kHexDigits[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(length * 2);
        // Each byte gives two digits, high nibble first: 0xA7 becomes "a7". MD5 gives 16 bytes, so
        // 32 digits.
        for (unsigned int i = 0; i < length; ++i) {
            hex.push_back(kHexDigits[digest[i] >> 4]);
            hex.push_back(kHexDigits[digest[i] & 0x0F]);
        }
        return hex;
    }

private:
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> m_context;
    bool m_ok = false;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Feeds the whole file to the digest; false on a read error.
bool DigestWholeFile(int fd, Md5Digest& digest) {
    // Heap-allocated and freed on every return by unique_ptr.
    std::unique_ptr<unsigned char[]> block(new unsigned char[kFileBlockSize]);
    for (;;) {
        // A read may return fewer bytes than asked; only 0 marks the end of the file.
        ssize_t count = read(fd, block.get(), kFileBlockSize);
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            // A read interrupted by a signal is retried, not reported as an error.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        digest.Update(block.get(), static_cast<std::size_t>(count));
    }
}

}  // namespace

std::string GetMD5String(const std::string& text) {
    Md5Digest digest;
    digest.Update(text.data(), text.size());
    return digest.FinishHex();
}

std::string GetFileMD5(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        return std::string();
    }
    // Only a hint for read-ahead; its result does not affect the digest.
    posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Md5Digest digest;
    if (!DigestWholeFile(file.Get(), digest)) {
        return std::string();
    }
    return digest.FinishHex();
}
