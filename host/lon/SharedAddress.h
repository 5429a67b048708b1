#pragma once
// The host's address as this process uses it: held (AddressOwner, which lends it to the user's
// other zr3-host processes through the private runtime folder) or borrowed from the process
// that holds it (AddressGuest). When the process it borrows from ends, the address is taken
// over: bound here once it is free, or borrowed from whichever process bound it first; the
// transport's user goes on as before, and a transaction in flight goes on from the new place
// (its answers to the old place are lost, as datagrams can be). Only when neither can be had
// within kTakeOverTime is the transport lost for good. For one thread, as a client's transport is.
#include "host/lon/AddressGuest.h"
#include "host/lon/AddressOwner.h"
#include "host/lon/Transport.h"
#include "platform/base/Expected.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace lon {

class SharedAddress final : public Transport {
public:
    // How long the address is sought once the process it was borrowed from has ended.
    static constexpr Milliseconds kTakeOverTime{1000};

    // The address held, or borrowed from its holder through privateFolder (none: never lent or
    // borrowed; folderRefusal then says why the user's runtime folder was refused, if it was).
    // Fails with the message for the user: why the address cannot be used (another process
    // holds it and does not lend it), or why its transaction ids cannot be kept.
    static Expected<std::unique_ptr<SharedAddress>> Open(Ipv4 ip, std::optional<std::filesystem::path> privateFolder,
                                                         std::string folderRefusal = {});

    // Whether the address is borrowed from another process now; its process id then.
    bool Borrowed() const { return m_guest != nullptr; }
    pid_t OwnerProcess() const { return m_guest ? m_guest->OwnerProcess() : 0; }
    // The holder's side, when this process holds the address; null when it borrows it.
    AddressOwner* Owner() { return m_owner.get(); }

    Ipv4 LocalIp() const override { return m_ip; }
    bool Send(Ipv4 to, ByteView bytes) override;
    std::optional<Datagram> Receive(Milliseconds timeout) override;
    std::optional<Datagram> ReceiveAnswer(Milliseconds timeout) override;
    std::optional<std::uint8_t> NextTransactionId(Ipv4 peer) override;
    bool Lost() const override { return m_lost; }

private:
    SharedAddress(Ipv4 ip, std::optional<std::filesystem::path> privateFolder, std::string folderRefusal);
    // Holds the address or borrows it, once; fails with why neither worked.
    Expected<void> Take();
    // After a call on the borrowed address: true when the holder has gone and the address was
    // taken over, so that the call may be made again.
    bool TookOverAfterLoss();
    Transport& Current();

    Ipv4 m_ip;
    std::optional<std::filesystem::path> m_privateFolder;
    std::string m_folderRefusal;
    std::unique_ptr<AddressOwner> m_owner;
    std::unique_ptr<AddressGuest> m_guest;
    bool m_lost = false;
};

} // namespace lon
