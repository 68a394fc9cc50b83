// An owned byte buffer that can be loaded from and saved to a file, and the plain allocation helpers.
#include "utilities.h"

#include <cstdlib>
#include <cstring>

// Holds a file's bytes in one malloc block per object. Copying, loading and destruction go through
// GetBuffer, which frees the old block before it allocates the new one, so earlier bytes are not
// carried over.
void* MyAlloc(size_t n) { return n ? std::malloc(n) : nullptr; }

void MyFree(void* block) { std::free(block); }

CImageObject::~CImageObject() { GetBuffer(0); }

CImageObject::CImageObject(const CImageObject& other) { *this = other; }

CImageObject& CImageObject::operator=(const CImageObject& other) {
    if (this == &other) return *this;
    if (GetBuffer(other.m_nLength) && other.m_pData) std::memcpy(m_pData, other.m_pData, other.m_nLength);
    return *this;
}

unsigned char* CImageObject::GetBuffer(unsigned long n) {
    MyFree(m_pData);
    m_pData = static_cast<unsigned char*>(MyAlloc(n));
    // Pointer and length change together: a size of 0 or a failed allocation leaves null and 0.
    m_nLength = m_pData ? n : 0;
    return m_pData;
}

bool CImageObject::LoadFromFile(const char* path) {
    if (!path) return false;
    FileHandle file(std::fopen(path, "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    long size = std::ftell(file.get());
    // An empty file is refused here, before GetBuffer, so the object still has its earlier
    // content.
    if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    if (!GetBuffer(static_cast<unsigned long>(size))) return false;
    if (std::fread(m_pData, 1, m_nLength, file.get()) != m_nLength) {
        GetBuffer(0);
        return false;
    }
    return true;
}

bool CImageObject::SaveToFile(const char* path) const {
    if (!path || !m_pData || m_nLength == 0) return false;
    FileHandle file(std::fopen(path, "wb"));
    if (!file) return false;
    bool written = std::fwrite(m_pData, 1, m_nLength, file.get()) == m_nLength;
    // Closing comes first in the test so that it happens even after a short write; buffered data
    // may fail only at fclose.
    return std::fclose(file.release()) == 0 && written;
}
