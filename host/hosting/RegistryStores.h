#pragma once
// The host's two registry stores. The user's own store (--registry PATH, else $ZR3_REGISTRY,
// else $XDG_DATA_HOME/zr3-host/registry.db) and the system store ($ZR3_SYSTEM_REGISTRY, else
// /var/lib/zr3/registry.db), where a package registers its plug-in for every user.
//
// register, unregister and registry work on the user's store, or with --system on the system
// store. Finding the plug-in for a node looks in the user's store first, then reads the system
// store without writing to it: a user's own registration wins over the system one.
#include "host/hosting/PluginLocator.h"
#include "host/hosting/PluginModule.h"
#include "host/options/HostOptions.h"
#include "platform/base/Expected.h"

#include <memory>
#include <string>

// Makes the system store the current registry. For writing, a missing store is created
// readable by everyone (its folders 0755, the file 0644), so that every user's host finds it.
Expected<void> OpenSystemRegistry(bool forWriting);

// The plug-in registered for programId, from the user's store, else from the system store.
// Fails with a message that names both stores and the command that registers one. Each store
// is opened for this look-up alone and the current registry is left as it was, so that any
// thread may look up a plug-in.
Expected<PluginLocation> FindPluginInStores(const HostOptions& options, const std::string& programId);
// The module to load for programId: the one given with --module (its class unknown), else the
// one registered for it, as above.
Expected<PluginLocation> FindPluginModule(const HostOptions& options, const std::string& programId);
// That module, loaded; unregisteredHint is added to the message when none is given or registered.
Expected<std::unique_ptr<PluginModule>> LoadPluginModule(const HostOptions& options, const std::string& programId,
                                                         const std::string& unregisteredHint = "");

// Opens the registry named by the options (or their defaults); fails with a message.
Expected<void> OpenRegistry(const HostOptions& options);
// The same to read it only: nothing is created, and a missing or empty store has no keys.
Expected<void> OpenRegistryToRead(const HostOptions& options);
// Whether that registry can be read, as OpenRegistryToRead would find it, without making it the
// current registry (look-ups open the stores themselves: FindPluginInStores).
Expected<void> CheckRegistryReadable(const HostOptions& options);
