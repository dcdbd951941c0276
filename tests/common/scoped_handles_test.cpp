#include <gtest/gtest.h>

#include <utility>

#include "scoped_handles.h"

namespace {

// A handle kind that counts its releases instead of releasing anything.
struct CountingKind {
    // These counters are static and persist across tests in one process, so SetUp zeroes them
    // before each test.
    static inline int closed = 0;
    static inline HANDLE lastClosed = nullptr;
    // This is the value a default-constructed wrapper holds; the first test shows it is never
    // passed to Close.
    static HANDLE None() { return nullptr; }
    static void Close(HANDLE handle)
    {
        ++closed;
        lastClosed = handle;
    }
};
using CountingHandle = ScopedHandle<CountingKind>;

HANDLE FakeHandle(int n)
{
    // Gives distinct non-null handle values from small integers through a pointer-sized integer;
    // they are only compared and recorded, never used.
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(n));
}

struct ScopedHandleTest : testing::Test {
    void SetUp() override
    {
        CountingKind::closed = 0;
        CountingKind::lastClosed = nullptr;
    }
};

TEST_F(ScopedHandleTest, EveryHeldHandleIsReleasedExactlyOnceAndNoneNever)
{
    {
        CountingHandle empty;
        CountingHandle held(FakeHandle(1));
        // reset closes the old handle 1 before it holds 2, so the count is already 1 here.
        held.reset(FakeHandle(2));
        EXPECT_EQ(CountingKind::closed, 1);
        EXPECT_EQ(CountingKind::lastClosed, FakeHandle(1));
    }
    // Leaving the scope closes 2 from held and nothing from empty, so the total is 2, not 3.
    EXPECT_EQ(CountingKind::closed, 2);
    EXPECT_EQ(CountingKind::lastClosed, FakeHandle(2));
}

TEST_F(ScopedHandleTest, MovingHandsTheHandleOnAndReleasesWhatTheTargetHeld)
{
    {
        CountingHandle first(FakeHandle(1));
        // The move leaves first empty, so its destruction adds no Close.
        CountingHandle second(std::move(first));
        EXPECT_FALSE(first.valid());
        CountingHandle third(FakeHandle(3));
        // Move assignment first closes third's own handle 3 and then takes 1. At the end only
        // third holds anything, so the count ends at 2 with 1 closed last.
        third = std::move(second);
        EXPECT_EQ(CountingKind::closed, 1);
        EXPECT_EQ(CountingKind::lastClosed, FakeHandle(3));
    }
    EXPECT_EQ(CountingKind::closed, 2);
    EXPECT_EQ(CountingKind::lastClosed, FakeHandle(1));
}

// Stands in for a COM interface: only Release matters to the wrapper.
struct CountingInterface {
    int released = 0;
    ULONG Release() { return static_cast<ULONG>(++released); }
};

TEST(ScopedComPtrTest, InterfaceIsReleasedOnceAndNullIsLeftAlone)
{
    CountingInterface object;
    {
        ScopedComPtr<CountingInterface> empty;
        ScopedComPtr<CountingInterface> held;
        *held.out() = &object;
        // out() gives the address of the held pointer, so a write through it fills the pointer
        // directly, as a COM out-parameter would.
        EXPECT_EQ(held.pointer, &object);
    }
    // The empty wrapper calls nothing on null, and held releases once.
    EXPECT_EQ(object.released, 1);
}

// Real GDI objects: what a device context has selected and whether a handle
// still names an object are what Wine shows as Windows does.
TEST(ScopedGdiTest, SelectionIsUndoneBeforeBitmapAndContextAreDeleted)
{
    HDC dcHandle = nullptr;
    HBITMAP bitmapHandle = nullptr;
    {
        ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
        ASSERT_TRUE(dc.valid());
        // A new memory DC holds a default bitmap, and the selection must restore it.
        const HGDIOBJ original = GetCurrentObject(dc.handle, OBJ_BITMAP);
        ScopedBitmap bitmap(CreateCompatibleBitmap(dc.handle, 4, 4));
        ASSERT_TRUE(bitmap.valid());
        dcHandle = dc.handle;
        bitmapHandle = bitmap.handle;
        {
            ScopedSelection selection(dc.handle, bitmap.handle);
            EXPECT_EQ(GetCurrentObject(dc.handle, OBJ_BITMAP), bitmap.handle);
            ScopedSelection moved(std::move(selection));
            EXPECT_EQ(GetCurrentObject(dc.handle, OBJ_BITMAP), bitmap.handle) << "a move undoes nothing";
        }
        // The last owner of the selection restored the original bitmap when it ended.
        EXPECT_EQ(GetCurrentObject(dc.handle, OBJ_BITMAP), original);
    }
    // A zero object type means the handle names nothing any more. The bitmap was declared after
    // the DC, so it is destroyed first, while the DC still exists.
    EXPECT_EQ(GetObjectType(bitmapHandle), 0u);
    EXPECT_EQ(GetObjectType(dcHandle), 0u);
}

TEST(ScopedGdiTest, WindowDcIsHandedBack)
{
    // The predefined STATIC class needs no registration, and a popup without a parent keeps the
    // window standalone.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HDC taken = nullptr;
    {
        ScopedWindowDc dc(window);
        ASSERT_NE(dc.dc, nullptr);
        taken = dc.dc;
    }
    // A common DC handed back is no longer the window's: it cannot be
    // released a second time.
    EXPECT_EQ(ReleaseDC(window, taken), 0);
    DestroyWindow(window);
}

}  // namespace
