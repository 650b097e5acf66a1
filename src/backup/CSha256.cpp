/*
 * Wraps one OpenSSL digest context, freed by SFree; it is set up for SHA-256 at construction and
 * again after each HexDigest, so one object hashes several inputs in turn.
 */
#include "CSha256.h"

#include <openssl/evp.h>

void CSha256::SFree::operator()(evp_md_ctx_st* ctx) const
{
    EVP_MD_CTX_free(ctx);
}

CSha256::CSha256() : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr);
}

CSha256::~CSha256() = default;

void CSha256::Add(const char* data, qint64 size)
{
    EVP_DigestUpdate(m_ctx.get(), data, static_cast<size_t>(size));
}

QByteArray CSha256::HexDigest()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_ctx.get(), digest, &length);
    EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}
