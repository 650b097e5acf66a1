#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

// Streaming SHA-256 through OpenSSL, which uses the processor's SHA instructions where there are
// any: several times faster than a portable implementation, and backups hash every byte they copy.
class CSha256
{
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    void Add(const char* data, qint64 size);
    // 64 lowercase hexadecimal digits; the object starts over afterwards.
    QByteArray HexDigest();

private:
    struct SFree
    {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, SFree> m_ctx;
};
