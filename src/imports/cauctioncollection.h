#pragma once
// A Batchwell collection file in memory: the header's last-uploaded date and the list of
// its records.  Current files carry a file version (1 to 4) at the end of the header and
// records in that version's layout; old files have no version and records in the oldest
// layout.  OpenCollection tries the current form first and, when that fails, reads the
// file again from its first byte as an old file.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "imports/cauction.h"

class QIODevice;

namespace lwb {

// An OLE Automation date (days since 30 December 1899, the fraction the time of day)
// as a local date and time.  Invalid for a value that is no date.
QDateTime OleDateToDateTime(double value);

class CAuctionCollection {
 public:
  CAuctionCollection();

  void SetLastUploaded(const QDateTime& dateLastUploadedParam);
  QDateTime GetLastUploaded() const;

  // Reads the header and every record of the file, which stands at its first byte.  The
  // pointers receive header fields 1 to 5 when given.  True when every record was read;
  // false when the file can be read neither as a current nor as an old file (the list
  // then holds the old-file records read before the one that failed).  The file stays
  // open.
  bool OpenCollection(QIODevice& file, QString* strProgramVerParam = nullptr,
                      QString* strCategoryVerParam = nullptr, QString* strUserName = nullptr,
                      QString* strPassword = nullptr, QDateTime* datePostTime = nullptr);

  // Reads the file as OpenCollection does, but hands each record to `take` (with its
  // position, from 1) as soon as it is read instead of keeping it, so a file of any size
  // takes the memory of one record.  `startOver` runs before the file is read again as
  // an old file: what `take` did with the records of the first pass is to be undone
  // there.  The header's values are not kept.
  bool ReadCollection(QIODevice& file, const std::function<void(qint32, const CAuction&)>& take,
                      const std::function<void()>& startOver);

  // A new record with these 44 members, appended under the key when it is not empty.
  // std::invalid_argument when the key is in the list already.
  CAuction& Add(qint16 iWillShipInternationally, qint16 iIcon, qint16 iInGallery,
                const QString& strGalleryPhoto, qint16 iCombo1, qint16 iCombo2, qint16 iCombo3,
                qint16 iCombo4, qint32 iCategory, const QString& variantNarrDesc,
                const QString& strOneLineDesc, const QString& strPictureURL, Money curMinBid,
                qint16 iQuantity, qint16 iPostDur, Money curReservePrice, bool boolBold,
                bool boolFeatured, bool boolCategoryFeatured, const QString& strLocation,
                bool boolPrivate, const QString& strZip, const QString& strPaymentMethods,
                const QString& strShippingMethods, const QString& strCountry,
                const QString& strPaymarqIPShip, const QString& strPaymarqIPAddl,
                const QString& strPaymarqIPSalesTax, const QString& strPaymarqIPStateTax,
                const QString& strPaymarqIPReturn, const QString& strIPCheckBoxes,
                const QString& strCat2, const QString& strGiftIcon, const QString& strSNP,
                const QString& strCurrency, qint16 iUserDefinedCat, qint16 iShippingInsurance,
                Money curInsuranceValue, qint16 iItemType, const QString& strPaymentConditions,
                const QString& strIsPremier, const QString& strCAAutos,
                const QString& strAllowBuyerToEdit, const QString& strIncludeSHInCalc,
                const QString& sKey = QString());
  // A copy of the record's 44 members (not the LA members), appended under the key.
  void AddAuction(const CAuction& auctionParam, const QString& sKey = QString());
  // The record at a position (a number from 1) or under a key (a text).
  // std::out_of_range when there is none.
  CAuction& Item(const QVariant& vntIndexKey);
  qint32 Count() const;
  void Remove(const QVariant& vntIndexKey);

 private:
  struct Entry {
    QString key;
    std::unique_ptr<CAuction> record;
  };
  CAuction& append(std::unique_ptr<CAuction> record, const QString& key);
  std::size_t indexOf(const QVariant& vntIndexKey) const;
  using RecordSink = std::function<void(qint32 position, std::unique_ptr<CAuction> record)>;
  bool read(QIODevice& file, QString* outputs[4], QDateTime* postTime, const RecordSink& sink,
            const std::function<void()>& startOver);
  bool readAll(QIODevice& file, bool current, QString* outputs[4], QDateTime* postTime,
               const RecordSink& sink);

  std::vector<Entry> records_;
  QDateTime lastUploaded_;
};

}  // namespace lwb
