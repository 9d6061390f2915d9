-- A space's category colour is found by the category's name: the garage map
-- reads its spaces through the garage's index and each colour by this one,
-- instead of scanning every space to keep the order of IDs.
CREATE INDEX ix_车位产权类别_类别 ON 车位产权类别 (类别);
