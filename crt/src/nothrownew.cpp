// The non-throwing forms of operator new and delete, over msvcrt.dll's
// operator new and delete (which return null when memory runs out and
// free what they allocated).
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new[](size);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    ::operator delete(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    ::operator delete[](p);
}
