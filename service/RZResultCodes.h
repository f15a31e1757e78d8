#pragma once
// The results that the service requests return and their callers test. Any other value is the
// service's "err_code" or, for a storage transfer, the HTTP status, passed through unchanged;
// callers treat it as a failure.
namespace rzresult {

constexpr int kOk = 0;
// No usable answer: no transfer handle, a failed transfer (connection, proxy, TLS, time-out), an
// empty body, an unreadable status or a body that is not JSON; for uploads also a stopped one.
constexpr int kNoAnswer = 99;
// The access token expired: the request did not take effect and the token has been renewed.
constexpr int kTokenExpired = 702;
// An item of that name already exists in the target folder.
constexpr int kNameTaken = 6;
// Restore: an item of that name already exists in the disk. Saving a hot file: counts as saved.
constexpr int kAlreadyInDisk = 4;
// The download address request's refusal; handled like any other failure.
constexpr int kNoDownloadAddress = 900;
// Microblog post: the text is too long, or the account is no user of the microblog.
constexpr int kBrixoTextTooLong = 400;
constexpr int kBrixoNotAUser = 403;

// Storage transfers return HTTP statuses.
constexpr int kStorageStored = 201;  // the storage accepted an upload; its confirmation follows
constexpr int kHttpOk = 200;         // also a storage download's result once the whole file is on disk
constexpr int kDownloadFailed = 23;  // the storage download failed or was stopped

}  // namespace rzresult
