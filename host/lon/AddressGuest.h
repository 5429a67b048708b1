#pragma once
// A transport that sends through the process that holds the host's address (AddressOwner):
// datagrams go out from the owner's socket, the answers to this side's transactions come back,
// and the owner hands out the transaction ids. Taken only when the owner's socket lies in a
// folder of this user that nobody else may enter and its process runs as this user. For one
// thread, as a client's transport is.
#include "host/lon/Transport.h"
#include "platform/base/Expected.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <sys/types.h>

namespace lon {

class AddressGuest final : public Transport {
public:
    // How long the owner has to answer the greeting and each request for an id.
    static constexpr Milliseconds kOwnerAnswers{2000};
    // Answers kept while nobody reads them; the oldest go when more come.
    static constexpr std::size_t kMostWaiting = 4096;

    // The owner of local at socketPath; fails with why it cannot be reached (nobody listens,
    // the folder or the process is not this user's alone, the owner has no room).
    static Expected<std::unique_ptr<AddressGuest>> Connect(const std::filesystem::path& socketPath, Ipv4 local);
    ~AddressGuest() override;
    AddressGuest(const AddressGuest&) = delete;
    AddressGuest& operator=(const AddressGuest&) = delete;

    // The owner's process id.
    pid_t OwnerProcess() const { return m_ownerProcess; }

    Ipv4 LocalIp() const override { return m_local; }
    bool Send(Ipv4 to, ByteView bytes) override;
    std::optional<Datagram> Receive(Milliseconds timeout) override;
    std::optional<std::uint8_t> NextTransactionId(Ipv4 peer) override;
    bool Lost() const override { return m_lost; }

private:
    AddressGuest(int socketFd, Ipv4 local, pid_t ownerProcess);
    // Waits at most timeout for a message and takes what came; false once the owner has gone.
    bool Read(Milliseconds timeout);
    void Lose();

    int m_socket;
    Ipv4 m_local;
    pid_t m_ownerProcess;
    bool m_lost = false;
    std::deque<Datagram> m_waiting;
    std::optional<std::uint8_t> m_id;
};

} // namespace lon
