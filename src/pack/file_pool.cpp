// Pooled descriptors (being written).
#include "pack/file_pool.h"

int FilePool::Open(const char*) { return -1; }
void FilePool::Release(int) {}
void FilePool::CloseAll() {}
int FilePool::OpenCount() { return 0; }
int FilePool::UseCount(int) { return 0; }

SharedFile::SharedFile(const char* path) : descriptor_(FilePool::Open(path)), failed_(descriptor_ < 0) {}
SharedFile::~SharedFile() {}
uint64_t SharedFile::Size() const { return 0; }
uint32_t SharedFile::ReadAt(uint64_t, void*, uint32_t) { return 0; }
uint32_t SharedFile::ReadBlock(uint64_t, void*, uint32_t, uint32_t) { return 0; }
