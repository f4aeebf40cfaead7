#pragma once
// A certificate authority and a server certificate for 127.0.0.1 and localhost, made at test time so no
// key ever lives in the tree.
#include <string>

struct TestCertificateFiles {
    std::string caFile;    // PEM certificate of the authority (what the client trusts)
    std::string certFile;  // PEM server certificate signed by the authority
    std::string keyFile;   // PEM private key of the server certificate
};

// Writes ca.pem, server.pem and server-key.pem into `folder` (which must exist). Each call makes a new
// authority, so two folders never trust each other's certificates. False with `error` on failure.
bool MakeTestCertificates(const std::string& folder, TestCertificateFiles& files, std::string& error);
