#pragma once
// The store an open gave, or null with the open's message as a test failure:
//     auto store = OpenedStore(RegistryStore::Open(path));
//     ASSERT_TRUE(store);
#include "platform/base/Expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

template <class Store>
std::unique_ptr<Store> OpenedStore(Expected<std::unique_ptr<Store>> opening)
{
    if (!opening) {
        ADD_FAILURE() << opening.Error();
        return nullptr;
    }
    return std::move(*opening);
}
